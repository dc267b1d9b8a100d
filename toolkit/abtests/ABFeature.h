#pragma once
// Varn::Toolkit::ABTests::ABFeature — a feature that can be switched per cohort: its
// default state and the overrides by cohort, visited in order (the last match wins).
#include <string>
#include <vector>

#include "toolkit/abtests/ABCohortDef.h"

namespace Varn::Toolkit::ABTests {

struct ABFeature {
    std::string id;
    /// The state for players whose cohort has no override.
    bool defaultOn = false;
    std::vector<ABCohortDef> modifierCohort;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("id", &ABFeature::id);
        f.Field("defaultOn", &ABFeature::defaultOn);
        f.Field("modifierCohort", &ABFeature::modifierCohort);
    }
};

}  // namespace Varn::Toolkit::ABTests
