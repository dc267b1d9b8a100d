#pragma once
// VARN::VarnTrackingConsentListener — starts the analytics SDK, after the player's
// answer to the tracking prompt on iOS.
//
// On its first frame (Start): on iOS (engine::Device::Platform() is IPhonePlayer) it
// asks the analytics SDK (VARN::Sdk::AnalyticsSdk::Get()) to request tracking
// authorisation with itself as the listener; on every other platform it initialises
// the SDK at once. Each of the four answers initialises the SDK; the answer itself is
// not kept. The SDK is initialised at most once per listener, however many answers
// arrive. One lives in the application's scene for the whole run. No fields.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "publishing/sdk/AnalyticsSdk.h"

namespace VARN {

class VarnTrackingConsentListener : public engine::Component, public Sdk::TrackingAuthorizationListener {
public:
    ENGINE_COMPONENT(VarnTrackingConsentListener)

    void Start() override;

    void OnTrackingNotDetermined() override { InitializeSdk(); }
    void OnTrackingRestricted() override { InitializeSdk(); }
    void OnTrackingDenied() override { InitializeSdk(); }
    void OnTrackingAuthorized() override { InitializeSdk(); }

private:
    void InitializeSdk();

    bool sdkInitialized_ = false;
};

}  // namespace VARN
