#pragma once
// Varn::Toolkit::ABTests::ToolkitABCohortProvider — the player's A/B cohort: drawn at
// random the first time it is needed, stored through two callbacks, kept from then on.
//
// Setup hands over the two callbacks that read and write the stored cohort (the
// publishing adapter passes callbacks over a preference key) and forgets the cohort
// held so far. The first GetPlayerCohort after it reads the stored cohort; when there
// is none (an empty string counts as none) it draws one and stores it at once through
// SetPlayerCohort. The answer is then held for the rest of the run, even when it is
// the empty string.
//
// Without the getter GetPlayerCohort logs "Please call setup of ToolkitABCohortProvider
// with a valid getSavedCohortDelegate" and answers "" (nothing is remembered); without
// the saver SetPlayerCohort logs "Please call setup of ToolkitABCohortProvider with a
// valid set saveCohortDelegate" and changes nothing. A provider without cohortsDef logs
// an error naming its object and runs with no test cohorts: every draw gives "Control".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/AssetRef.h"
#include "toolkit/abtests/ABCohortsDef.h"
#include "toolkit/abtests/IABCohortProvider.h"
#include "toolkit/random/SeededRandom.h"

namespace Varn::Toolkit::ABTests {

class ToolkitABCohortProvider : public IABCohortProvider {
public:
    ENGINE_COMPONENT(ToolkitABCohortProvider)

    /// The control cohort, always first in the list of cohorts.
    static inline const std::string ControlCohortName = "Control";

    engine::AssetRef<ABCohortsDef> cohortsDef;

    /// The generator of the draw, seeded from the clock when the provider is made.
    /// Replace it with a seeded one for a repeatable draw.
    SeededRandom random;

    ToolkitABCohortProvider();

    /// Stores both callbacks and forgets the current cohort, so that the next
    /// GetPlayerCohort reads the stored one again.
    void Setup(std::function<std::string()> getSavedCohortDelegate,
               std::function<void(const std::string&)> saveCohortDelegate);

    std::string GetPlayerCohort() override;
    /// Makes `cohort` the player's cohort and stores it.
    void SetPlayerCohort(const std::string& cohort);

    /// GetAvailableCohorts(cohortsDef).
    std::vector<std::string> GetAvailableCohorts() override;
    /// "Control" followed by def.cohorts in order.
    static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef& def);

    /// One NextDouble() r of `rand`; walks "Control" then def.cohorts adding the chance
    /// to a running sum and answers the first cohort whose sum reaches r (r equal to
    /// the sum picks that cohort), or "" when none does. Logs the result.
    template <RandomSource Random>
    static std::string DrawRandomCohort(Random& rand, const ABCohortsDef& def)
    {
        const double r = rand.NextDouble();
        std::string result;
        double sum = 0.0;
        for (const std::string& name : GetAvailableCohorts(def)) {
            sum += static_cast<double>(def.cohortPercentageChance);
            if (r <= sum) {
                result = name;
                break;
            }
        }
        engine::Log::Info("Draw cohort result : {0}", result);
        return result;
    }

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cohortsDef", &ToolkitABCohortProvider::cohortsDef);
    }

protected:
    std::function<std::string()> getSavedCohortDelegate;
    std::function<void(const std::string&)> saveCohortDelegate;
    /// None until first read; the empty string counts as read.
    std::optional<std::string> currentCohort;

private:
    /// cohortsDef, or (with an error logged) a definition without test cohorts.
    const ABCohortsDef& Def() const;
};

}  // namespace Varn::Toolkit::ABTests
