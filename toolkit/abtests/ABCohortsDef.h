#pragma once
// Varn::Toolkit::ABTests::ABCohortsDef — the test cohorts of the A/B test and the
// chance of each (definition asset).
//
// Every cohort, the control cohort included, has the same chance: with a chance c
// and n test cohorts, c × (1 + n) of the players get a cohort and the rest draw the
// empty string (see ToolkitABCohortProvider::DrawRandomCohort).
#include <string>
#include <vector>

namespace Varn::Toolkit::ABTests {

class ABCohortsDef {
public:
    /// The probability of each cohort, as a fraction of 1. When it is not authored,
    /// the control cohort takes every player.
    float cohortPercentageChance = 1.0f;
    /// The test cohorts, in draw order (the control cohort is not listed).
    std::vector<std::string> cohorts;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cohortPercentageChance", &ABCohortsDef::cohortPercentageChance);
        f.Field("cohorts", &ABCohortsDef::cohorts);
    }
};

}  // namespace Varn::Toolkit::ABTests
