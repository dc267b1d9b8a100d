#pragma once
// Varn::Toolkit::ABTests::ABFeaturesController — answers whether a feature of def is
// on for the player, from the player's cohort (cohortProvider).
//
// A feature is its defaultOn, changed by every entry of its modifierCohort whose
// cohort is the player's, in order: the last match wins. An id def does not hold is
// off. With useCache the first answer for an id is kept in `features` until
// ClearCache; a change of cohort does not clear it. A controller without a provider
// or without def logs an error naming its object and answers false.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "toolkit/abtests/ABFeaturesDef.h"
#include "toolkit/abtests/IABCohortProvider.h"
#include "toolkit/pooling/UniqueInstance.h"

namespace Varn::Toolkit::ABTests {

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
public:
    ENGINE_COMPONENT(ABFeaturesController)

    engine::Ref<IABCohortProvider> cohortProvider;
    engine::AssetRef<ABFeaturesDef> def;
    /// The answers by feature id, kept until ClearCache.
    std::map<std::string, bool> features;

    /// Whether the feature `id` is on for the player. Without useCache the cache is
    /// neither read nor written.
    bool IsFeatureActive(const std::string& id, bool useCache);
    void ClearCache();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cohortProvider", &ABFeaturesController::cohortProvider);
        f.Field("def", &ABFeaturesController::def);
        f.Field("features", &ABFeaturesController::features, engine::NotAuthored);
    }

protected:
    std::optional<bool> GetCachedValue(const std::string& id) const;
    void CacheValue(const std::string& id, bool value);
    bool CheckFeatureActiveInternal(const std::string& id);
    /// Whether the player's cohort is exactly `value`.
    bool CohortIs(const std::string& value);
};

}  // namespace Varn::Toolkit::ABTests
