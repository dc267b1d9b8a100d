/*
 * Carries out the facade's requests with the cohort provider, the ads controller, the analytics
 * and the device. Awake connects the provider to the saved preferences and gives the analytics the
 * starting cohort; SetPlayerCohort later keeps the two in step. Either component reference may be
 * missing: cohort queries then come back empty, and rewarded videos are reported as unavailable.
 */
#include "publishing/VarnSauceAdapter.h"

#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "engine/reflect/Fields.h"
#include "publishing/ads/VarnAdsController.h"
#include "publishing/sdk/AnalyticsSdk.h"
#include "toolkit/abtests/ToolkitABCohortProvider.h"

ENGINE_REGISTER_COMPONENT(VARN::VarnSauce::VarnSauceAdapter)

namespace VARN::VarnSauce {

void VarnSauceAdapter::Awake()
{
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = cohortProvider.Get();
    if (!provider) {
        engine::Log::ErrorAt(&GetObject(), "VarnSauceAdapter {0} has no cohortProvider", GetName());
        return;
    }
    // The provider gets its storage as two functions, one to load and one to save, both using the
    // same key, so it needs no knowledge of the preferences. This must come before the cohort is
    // read below.
    provider->Setup([] { return engine::Preferences::GetString(CURRENT_COHORT_SAVE_KEY, ""); },
                    [](const std::string& currentCohort) {
                        engine::Preferences::SetString(CURRENT_COHORT_SAVE_KEY, currentCohort);
                    });
    // Tells the analytics the cohort now, so that progression events sent later come after it.
    Sdk::AnalyticsSdk::Get().SetCohort(provider->GetPlayerCohort());
}

std::vector<std::string> VarnSauceAdapter::GetAbTests()
{
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = cohortProvider.Get();
    return provider ? provider->GetAvailableCohorts() : std::vector<std::string>{};
}

std::string VarnSauceAdapter::GetPlayerCohort()
{
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = cohortProvider.Get();
    return provider ? provider->GetPlayerCohort() : std::string();
}

void VarnSauceAdapter::SetPlayerCohort(const std::string& cohortName)
{
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = cohortProvider.Get();
    // Without a provider the analytics is left alone too, so it does not report a cohort that was
    // never set.
    if (!provider) return;
    provider->SetPlayerCohort(cohortName);
    // Read back from the provider instead of passing cohortName on, so the analytics gets what the
    // provider really holds.
    Sdk::AnalyticsSdk::Get().SetCohort(provider->GetPlayerCohort());
}

bool VarnSauceAdapter::IsRewardedVideoAvailable()
{
    Ads::VarnAdsController* ads = varnAdsController.Get();
    return ads && ads->RewardedVideoReady();
}

void VarnSauceAdapter::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& /*rewardedType*/)
{
    Ads::VarnAdsController* ads = varnAdsController.Get();
    if (!ads) {
        engine::Log::ErrorAt(&GetObject(), "VarnSauceAdapter {0} has no varnAdsController", GetName());
        // The caller is told false, so it gives no reward and does not wait.
        if (callback) callback(false);
        return;
    }
    // The callback moves into the lambda, which keeps it alive until the ad reports its result.
    ads->ShowRewardedAd([callback = std::move(callback)](Ads::AdResult result) {
        // Only Finished earns the reward; every other result is passed on as false.
        if (callback) callback(result == Ads::AdResult::Finished);
    });
}

void VarnSauceAdapter::ShowInterstitial(std::function<void()> onComplete)
{
    if (onComplete) onComplete();
}

void VarnSauceAdapter::OnGameStarted(const std::string& levelNumber)
{
    Sdk::AnalyticsSdk::Get().SendProgressionEvent(Sdk::ProgressionStatus::START, levelNumber);
}

void VarnSauceAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber)
{
    Sdk::AnalyticsSdk::Get().SendProgressionEvent(
        levelComplete ? Sdk::ProgressionStatus::COMPLETE : Sdk::ProgressionStatus::FAIL, levelNumber,
        TruncateScore(score));
}

// Turns a float score into an int without an out-of-range cast, which is undefined behaviour in
// C++. The fraction is dropped toward zero: 12.9 gives 12 and -12.9 gives -12.
int VarnSauceAdapter::TruncateScore(float score)
{
    // Only NaN differs from itself. It must be caught first, because both range tests below are
    // false for it and it would reach the cast.
    if (!(score == score)) return 0;
    // As a float this limit rounds up to 2147483648. The next lower float is 2147483520, which
    // fits an int, so whatever passes this test can be cast.
    if (score >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (score <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(score);
}

void VarnSauceAdapter::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback)
{
    if (gdprApplicabilityCallback) gdprApplicabilityCallback(true);
}

void VarnSauceAdapter::ShowGDPRSettings()
{
    // With no address set, an error is logged and nothing is opened.
    if (privacyPolicyUrl.empty()) {
        engine::Log::ErrorAt(&GetObject(), "VarnSauceAdapter {0} has no privacyPolicyUrl to open", GetName());
        return;
    }
    engine::Device::OpenURL(privacyPolicyUrl);
}

}  // namespace VARN::VarnSauce
