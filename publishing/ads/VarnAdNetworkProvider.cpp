/*
 * Connects rewarded requests to the advertising SDK. Awake picks the platform's configuration and
 * fills the placement only after its checks pass, so a filled placement is also the sign that
 * set-up got through. A show first makes a one-request listener and then asks the SDK to play; the
 * initialisation answers are only logged.
 */
#include "publishing/ads/VarnAdNetworkProvider.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"
#include "publishing/sdk/AdvertisingSdk.h"

ENGINE_REGISTER_COMPONENT(VARN::VarnSauce::Ads::VarnAdNetworkProvider)

namespace VARN::VarnSauce::Ads {

void VarnAdNetworkProvider::Awake()
{
    std::shared_ptr<Sdk::AdvertisingSdk> sdk = Sdk::AdvertisingSdk::Get();
    if (!sdk->IsSupported()) return;
    if (!varnSauceDef) return;
    const VarnSaucePlatformConf& conf = engine::Device::Platform() == engine::RuntimePlatform::IPhonePlayer
                                            ? varnSauceDef->iosConf
                                            : varnSauceDef->androidConf;
    if (conf.gameId.empty()) return;
    engine::Log::Info("Waiting for initialize ads {0}", conf.gameId);
    // Kept in a member because the SDK takes a weak pointer: a local one would expire when Awake
    // returns, and no answer would arrive. The empty deleter stops the pointer from deleting the
    // component.
    initListener_ = std::shared_ptr<Sdk::IAdvertisingInitializationListener>(
        static_cast<Sdk::IAdvertisingInitializationListener*>(this), [](Sdk::IAdvertisingInitializationListener*) {});
    sdk->Initialize(conf.gameId, varnSauceDef->testMode, varnSauceDef->enablePerPlacementLoad, initListener_);
    rewardedPlacementId = conf.rewardedPlacementId;
}

bool VarnAdNetworkProvider::RewardedReady()
{
    // Set-up that stopped early leaves no placement: never ready.
    if (rewardedPlacementId.empty()) return false;
    return Sdk::AdvertisingSdk::Get()->IsReady(rewardedPlacementId);
}

void VarnAdNetworkProvider::ShowRewardedAd(AdCallback callback)
{
    ShowAd(rewardedPlacementId, std::move(callback));
}

void VarnAdNetworkProvider::ShowAd(const std::string& placementId, AdCallback callback)
{
    // A finished listener can still be alive here, because it calls its callback before it
    // unregisters. Testing Done() as well lets that callback request the next advert.
    if (std::shared_ptr<VarnAdsListener> running = pending_.lock(); running && !running->Done()) {
        engine::Log::Warning("Rewarded ad already showing: request refused");
        if (callback) callback(AdResult::Failed);
        return;
    }
    pending_ = VarnAdsListener::Create(std::move(callback));
    Sdk::AdvertisingSdk::Get()->Show(placementId);
}

void VarnAdNetworkProvider::OnInitializationComplete()
{
    engine::Log::Info("VarnSauce : Ads initialization complete.");
}

void VarnAdNetworkProvider::OnInitializationFailed(Sdk::AdvertisingInitializationError error,
                                                   const std::string& message)
{
    engine::Log::Info("Ads initialization failed : {0} - {1}", Sdk::ToString(error), message);
}

}  // namespace VARN::VarnSauce::Ads
