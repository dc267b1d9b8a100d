#pragma once
// VARN::VarnSauce::VarnSauceAdapter — does the publishing work behind the facade:
// the player's A/B cohort (kept in the preference store under
// CURRENT_COHORT_SAVE_KEY through the two callbacks it gives the cohort provider on
// creation), rewarded videos through the ads controller, and one analytics event at
// the start and one at the end of every run.
//
// Interstitials complete at once and banners show nothing; the privacy settings open
// `privacyPolicyUrl` in the system browser (a setting of the scene); the privacy
// rules are taken to apply everywhere (the answer is true, at once). The analytics
// SDK is told the player's cohort on creation and whenever it changes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "publishing/ISauce.h"

namespace Varn::Toolkit::ABTests {
class ToolkitABCohortProvider;
}
namespace VARN::VarnSauce::Ads {
class VarnAdsController;
}

namespace VARN::VarnSauce {

class VarnSauceAdapter final : public engine::Component, public ISauce {
public:
    ENGINE_COMPONENT(VarnSauceAdapter)

    static inline const std::string CURRENT_COHORT_SAVE_KEY = "VarnSauceAdapter_Current_Cohort";

    engine::Ref<Varn::Toolkit::ABTests::ToolkitABCohortProvider> cohortProvider;
    engine::Ref<Ads::VarnAdsController> varnAdsController;
    /// The maker's privacy-policy page.
    std::string privacyPolicyUrl;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cohortProvider", &VarnSauceAdapter::cohortProvider);
        f.Field("varnAdsController", &VarnSauceAdapter::varnAdsController);
        f.Field("privacyPolicyUrl", &VarnSauceAdapter::privacyPolicyUrl);
    }

    // ISauce.
    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::string& cohortName) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override {}
    void ShowBanner() override {}
    void ShowCrossPromo() override {}
    void HideCrossPromo() override {}

    void Awake() override;

    /// An analytics score: `score` truncated toward zero, held to the int range (NaN: 0).
    static int TruncateScore(float score);
};

}  // namespace VARN::VarnSauce
