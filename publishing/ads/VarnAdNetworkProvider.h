#pragma once
// VARN::VarnSauce::Ads::VarnAdNetworkProvider — the provider that gets rewarded
// adverts from the advertising SDK (VARN::Sdk::AdvertisingSdk::Get()).
//
// Set-up, once, when it is created (Awake): nothing happens on a platform the SDK
// does not support, nor when the running platform's configuration in varnSauceDef
// (iosConf on iOS, androidConf everywhere else) has no gameId. Otherwise it logs
// "Waiting for initialize ads " + gameId, initialises the SDK with this provider as
// the initialisation listener (the SDK holds it weakly, so a provider that goes
// first is simply not answered) and takes the configuration's rewarded placement.
// The game never waits for the initialisation: until the SDK reports the placement
// ready, no advert is offered. There is no retry.
//
// One request at a time: while a request's listener waits for its result, another
// request is refused at once with Failed and the log line "Rewarded ad already
// showing: request refused", so no listener ever hears another request's advert.
#include <memory>
#include <string>

#include "engine/reflect/AssetRef.h"
#include "publishing/ads/VarnAdsListener.h"
#include "publishing/ads/VarnIAdsProvider.h"
#include "publishing/ads/VarnSauceDef.h"
#include "publishing/sdk/IAdvertisingInitializationListener.h"

namespace VARN::VarnSauce::Ads {

class VarnAdNetworkProvider final : public VarnIAdsProvider, public Sdk::IAdvertisingInitializationListener {
public:
    ENGINE_COMPONENT(VarnAdNetworkProvider)

    engine::AssetRef<VarnSauceDef> varnSauceDef;
    /// Copied from the running platform's configuration at set-up.
    std::string rewardedPlacementId;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("varnSauceDef", &VarnAdNetworkProvider::varnSauceDef);
        f.Field("rewardedPlacementId", &VarnAdNetworkProvider::rewardedPlacementId, engine::NotAuthored);
    }

    void Awake() override;

    bool RewardedReady() override;
    void ShowRewardedAd(AdCallback callback) override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(Sdk::AdvertisingInitializationError error, const std::string& message) override;

private:
    void ShowAd(const std::string& placementId, AdCallback callback);

    /// This provider as the SDK's initialisation listener: it aliases the component
    /// and owns nothing, and the SDK's weak hold on it lapses with the component.
    std::shared_ptr<Sdk::IAdvertisingInitializationListener> initListener_;
    /// The listener of the request under way, if any (the SDK owns it).
    std::weak_ptr<VarnAdsListener> pending_;
};

}  // namespace VARN::VarnSauce::Ads
