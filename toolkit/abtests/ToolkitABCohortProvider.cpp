/*
 * Resolves the player's cohort on demand: the held value first, then the stored one through the
 * getter, then a random draw saved through the setter. Setup has to run before the first request,
 * since both callbacks start out unset. All paths share currentCohort, whose unset state means
 * that nothing has been read yet.
 */
#include "toolkit/abtests/ToolkitABCohortProvider.h"

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::ABTests::ToolkitABCohortProvider)

namespace Varn::Toolkit::ABTests {

ToolkitABCohortProvider::ToolkitABCohortProvider() : random(SeededRandom::ClockSeed()) {}

void ToolkitABCohortProvider::Setup(std::function<std::string()> getSavedCohortDelegate,
                                    std::function<void(const std::string&)> saveCohortDelegate)
{
    this->getSavedCohortDelegate = std::move(getSavedCohortDelegate);
    this->saveCohortDelegate = std::move(saveCohortDelegate);
    currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort()
{
    if (currentCohort) return *currentCohort;
    if (!getSavedCohortDelegate) {
        engine::Log::Error("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
        return {};
    }
    currentCohort = getSavedCohortDelegate();
    engine::Log::Info("Saved cohort was : {0}", *currentCohort);
    // With a chance of 0.25 and two test cohorts, a draw of 0.3 passes Control (sum 0.25) and
    // picks the first test cohort (sum 0.5).
    if (currentCohort->empty()) SetPlayerCohort(DrawRandomCohort(random, Def()));
    return *currentCohort;
}

void ToolkitABCohortProvider::SetPlayerCohort(const std::string& cohort)
{
    if (!saveCohortDelegate) {
        engine::Log::Error("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
        return;
    }
    // Set before the callback runs, so a saver that asks for the cohort already gets the new one.
    currentCohort = cohort;
    saveCohortDelegate(cohort);
    engine::Log::Info("New cohort {0} set", cohort);
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts()
{
    return GetAvailableCohorts(Def());
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef& def)
{
    std::vector<std::string> list;
    list.reserve(def.cohorts.size() + 1);
    // Control goes first because DrawRandomCohort walks this list in order, giving it the lowest
    // range of the draw.
    list.push_back(ControlCohortName);
    list.insert(list.end(), def.cohorts.begin(), def.cohorts.end());
    return list;
}

const ABCohortsDef& ToolkitABCohortProvider::Def() const
{
    if (cohortsDef) return *cohortsDef;
    // Static, so the returned reference outlives the call.
    static const ABCohortsDef noTestCohorts;
    engine::Log::ErrorAt(&GetObject(), "ToolkitABCohortProvider on {0} has no cohortsDef: running without test cohorts",
                         GetObject().GetName());
    return noTestCohorts;
}

}  // namespace Varn::Toolkit::ABTests
