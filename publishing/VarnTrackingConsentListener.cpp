/*
 * Delays analytics start-up on iOS until the tracking prompt is answered; both routes end in the
 * same guarded initialisation.
 */
#include "publishing/VarnTrackingConsentListener.h"

#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"

namespace VARN {

void VarnTrackingConsentListener::Start()
{
    if (engine::Device::Platform() == engine::RuntimePlatform::IPhonePlayer)
        Sdk::AnalyticsSdk::Get().RequestTrackingAuthorization(*this);
    else
        InitializeSdk();
}

void VarnTrackingConsentListener::InitializeSdk()
{
    if (sdkInitialized_) return;
    // Set before the call, so an answer arriving during Initialize cannot start it twice.
    sdkInitialized_ = true;
    Sdk::AnalyticsSdk::Get().Initialize();
}

}  // namespace VARN

ENGINE_REGISTER_COMPONENT(VARN::VarnTrackingConsentListener)
