#pragma once
// Varn::Toolkit::ABTests::ABCohortDef — one override of an ABFeature: the feature's
// state for the players of one cohort.
#include <string>

namespace Varn::Toolkit::ABTests {

struct ABCohortDef {
    /// A cohort name ("Control" or one of ABCohortsDef::cohorts).
    std::string cohort;
    /// The feature's state for that cohort.
    bool onModifier = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cohort", &ABCohortDef::cohort);
        f.Field("onModifier", &ABCohortDef::onModifier);
    }
};

}  // namespace Varn::Toolkit::ABTests
