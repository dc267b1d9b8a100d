#pragma once
// VARN::VarnSauce::Ads::VarnIAdsProvider — what VarnAdsController asks of the
// component that gets adverts from an advertising service.
#include "engine/core/Component.h"
#include "publishing/ads/AdCallback.h"

namespace VARN::VarnSauce::Ads {

class VarnIAdsProvider : public engine::Component {
public:
    ENGINE_COMPONENT(VarnIAdsProvider)

    /// A rewarded advert can be shown now.
    virtual bool RewardedReady() = 0;
    /// Shows a rewarded advert; `callback` receives exactly one result.
    virtual void ShowRewardedAd(AdCallback callback) = 0;
};

}  // namespace VARN::VarnSauce::Ads
