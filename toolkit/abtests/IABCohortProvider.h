#pragma once
// Varn::Toolkit::ABTests::IABCohortProvider — where the player's A/B cohort comes
// from (an abstract scene component; ToolkitABCohortProvider is the game's).
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Varn::Toolkit::ABTests {

class IABCohortProvider : public engine::Component {
public:
    /// The player's cohort; the empty string when the player has none.
    virtual std::string GetPlayerCohort() = 0;
    /// Every cohort of the test, the control cohort first.
    virtual std::vector<std::string> GetAvailableCohorts() = 0;
};

}  // namespace Varn::Toolkit::ABTests
