/*
 * Ties one callback to notifications that the SDK sends to all listeners. Finish and error both
 * lead to Deliver, where a flag lets only the first through; ready and start are ignored.
 */
#include "publishing/ads/VarnAdsListener.h"

#include "engine/core/Log.h"

namespace VARN::VarnSauce::Ads {

std::shared_ptr<VarnAdsListener> VarnAdsListener::Create(AdCallback callback)
{
    std::shared_ptr<VarnAdsListener> listener(new VarnAdsListener(std::move(callback)));
    std::shared_ptr<Sdk::AdvertisingSdk> sdk = Sdk::AdvertisingSdk::Get();
    // Held weakly: the SDK owns the listener, and a strong pointer back would form a cycle.
    listener->sdk_ = sdk;
    sdk->AddListener(listener);
    return listener;
}

void VarnAdsListener::OnAdvertisingReady(const std::string&) {}

void VarnAdsListener::OnAdvertisingStart(const std::string&) {}

void VarnAdsListener::OnAdvertisingFinish(const std::string&, Sdk::AdvertisingShowResult result)
{
    switch (result) {
        case Sdk::AdvertisingShowResult::FINISHED:
            Deliver(AdResult::Finished);
            return;
        case Sdk::AdvertisingShowResult::SKIPPED:
            Deliver(AdResult::Skipped);
            return;
        default:
            Deliver(AdResult::Failed);
            return;
    }
}

void VarnAdsListener::OnAdvertisingError(const std::string& message)
{
    // Deliver tests this too; the early test keeps a late error out of the log.
    if (done_) return;
    engine::Log::Info("Ads Error : {0}", message);
    Deliver(AdResult::Failed);
}

void VarnAdsListener::Deliver(AdResult result)
{
    if (done_) return;
    // Set before the callback runs, so a notification raised from inside it is dropped and the
    // provider already accepts a new request.
    done_ = true;
    // Unregistering drops the SDK's hold; keep this listener until the call is over.
    const std::shared_ptr<VarnAdsListener> self = shared_from_this();
    // The callback leaves with the result, so what it captured goes when it is done.
    const AdCallback deliver = std::move(callback);
    callback = nullptr;
    if (deliver) deliver(result);
    if (std::shared_ptr<Sdk::AdvertisingSdk> sdk = sdk_.lock()) sdk->RemoveListener(this);
}

}  // namespace VARN::VarnSauce::Ads
