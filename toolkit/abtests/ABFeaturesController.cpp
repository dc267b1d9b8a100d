/*
 * Answers feature queries from the cache map first, and otherwise resolves the id against def and
 * the provider's cohort, then stores the result. The stored result may also be the false given for
 * an unknown id or a missing reference, and it stays until ClearCache.
 */
#include "toolkit/abtests/ABFeaturesController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::ABTests::ABFeaturesController)

namespace Varn::Toolkit::ABTests {

bool ABFeaturesController::IsFeatureActive(const std::string& id, bool useCache)
{
    if (!useCache) return CheckFeatureActiveInternal(id);
    if (std::optional<bool> cached = GetCachedValue(id)) return *cached;
    const bool active = CheckFeatureActiveInternal(id);
    CacheValue(id, active);
    return active;
}

void ABFeaturesController::ClearCache()
{
    features.clear();
}

std::optional<bool> ABFeaturesController::GetCachedValue(const std::string& id) const
{
    const auto it = features.find(id);
    if (it == features.end()) return std::nullopt;
    return it->second;
}

void ABFeaturesController::CacheValue(const std::string& id, bool value)
{
    features[id] = value;
}

bool ABFeaturesController::CheckFeatureActiveInternal(const std::string& id)
{
    if (!def || !cohortProvider) {
        engine::Log::ErrorAt(&GetObject(), "ABFeaturesController on {0} has no {1}: feature {2} is off",
                             GetObject().GetName(), def ? "cohortProvider" : "def", id);
        return false;
    }
    for (const ABFeature& feature : def->features) {
        // The first feature with this id decides; a later duplicate in def is never reached.
        if (feature.id != id) continue;
        bool active = feature.defaultOn;
        // No early exit: with entries A on, B off, A off, a player in A goes on, then off, and
        // ends off.
        for (const ABCohortDef& entry : feature.modifierCohort)
            if (CohortIs(entry.cohort)) active = entry.onModifier;
        return active;
    }
    return false;
}

bool ABFeaturesController::CohortIs(const std::string& value)
{
    IABCohortProvider* provider = cohortProvider.Get();
    // With ToolkitABCohortProvider this call may draw and store the cohort, so a mere query can
    // assign the player.
    return provider && provider->GetPlayerCohort() == value;
}

}  // namespace Varn::Toolkit::ABTests
