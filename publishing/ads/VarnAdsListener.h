#pragma once
// VARN::VarnSauce::Ads::VarnAdsListener — turns the advertising SDK's show
// notifications into the one result of one rewarded advert request.
//
// Made with Create, which registers it with the process's SDK as a show listener;
// the SDK holds it from then on. The first finish or error notification gives the
// callback its result (finished → Finished, skipped → Skipped, anything else →
// Failed; an error logs "Ads Error : " + the message and gives Failed), and then the
// listener unregisters itself, which lets it go. Whatever reaches it after its
// result is ignored. The placement named in a notification is not compared with the
// one that was shown.
#include <memory>
#include <string>

#include "publishing/ads/AdCallback.h"
#include "publishing/sdk/AdvertisingSdk.h"

namespace VARN::VarnSauce::Ads {

class VarnAdsListener final : public Sdk::IAdvertisingShowListener,
                              public std::enable_shared_from_this<VarnAdsListener> {
public:
    /// A listener for `callback`, registered with AdvertisingSdk::Get().
    static std::shared_ptr<VarnAdsListener> Create(AdCallback callback);

    /// The result has been given.
    bool Done() const { return done_; }

    void OnAdvertisingReady(const std::string& placementId) override;
    void OnAdvertisingStart(const std::string& placementId) override;
    void OnAdvertisingFinish(const std::string& placementId, Sdk::AdvertisingShowResult result) override;
    void OnAdvertisingError(const std::string& message) override;

private:
    explicit VarnAdsListener(AdCallback callback) : callback(std::move(callback)) {}
    void Deliver(AdResult result);

    AdCallback callback;
    std::weak_ptr<Sdk::AdvertisingSdk> sdk_;  // the SDK it registered with
    bool done_ = false;
};

}  // namespace VARN::VarnSauce::Ads
