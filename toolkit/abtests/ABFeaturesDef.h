#pragma once
// Varn::Toolkit::ABTests::ABFeaturesDef — the features an ABFeaturesController
// answers for (definition asset).
#include <vector>

#include "toolkit/abtests/ABFeature.h"

namespace Varn::Toolkit::ABTests {

class ABFeaturesDef {
public:
    std::vector<ABFeature> features;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("features", &ABFeaturesDef::features);
    }
};

}  // namespace Varn::Toolkit::ABTests
