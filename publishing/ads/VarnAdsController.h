#pragma once
// VARN::VarnSauce::Ads::VarnAdsController — the game's way to rewarded adverts: it
// checks that a provider is set and that an advert is ready, and answers every
// request with exactly one result (Failed at once when it cannot show one).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "publishing/ads/AdCallback.h"
#include "publishing/ads/VarnIAdsProvider.h"

namespace VARN::VarnSauce::Ads {

class VarnAdsController final : public engine::Component {
public:
    ENGINE_COMPONENT(VarnAdsController)

    /// Shows a rewarded advert if one is ready; `callback` receives one result.
    void ShowRewardedAd(AdCallback callback);
    /// A provider is set and reports a rewarded advert ready.
    bool RewardedVideoReady();

    VarnIAdsProvider* Provider() const { return provider.Get(); }
    /// Wires the provider in code (the scene authors it).
    void SetProvider(VarnIAdsProvider* value) { provider = value; }

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("provider", &VarnAdsController::provider);
    }

private:
    /// False, with the error logged and `callback` given Failed, when no provider is set.
    bool CheckProvider(const AdCallback& callback);
    /// False, with the error logged, when no provider is set.
    bool CheckProvider();

    engine::Ref<VarnIAdsProvider> provider;
};

}  // namespace VARN::VarnSauce::Ads
