/*
 * Puts two gates before the provider, presence and then readiness. A request stopped at either is
 * answered before the call returns; one that passes hands its callback on.
 */
#include "publishing/ads/VarnAdsController.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(VARN::VarnSauce::Ads::VarnAdsController)

namespace VARN::VarnSauce::Ads {

void VarnAdsController::ShowRewardedAd(AdCallback callback)
{
    // The check has already given the callback its Failed, so calling it again here would deliver
    // two results.
    if (!CheckProvider(callback)) return;
    if (RewardedVideoReady()) {
        provider->ShowRewardedAd(std::move(callback));
        return;
    }
    engine::Log::Info("Rewarded ad provider not ready");
    if (callback) callback(AdResult::Failed);
}

bool VarnAdsController::RewardedVideoReady()
{
    if (!CheckProvider()) return false;
    return provider->RewardedReady();
}

bool VarnAdsController::CheckProvider(const AdCallback& callback)
{
    if (CheckProvider()) return true;
    if (callback) callback(AdResult::Failed);
    return false;
}

bool VarnAdsController::CheckProvider()
{
    if (provider) return true;
    engine::Log::Error("No video provider defined");
    return false;
}

}  // namespace VARN::VarnSauce::Ads
