#pragma once
// VARN::Sdk::StandInAdvertisingTicker — drives the stand-in SDK's delayed work once a
// frame, from a hidden root object ("StandInAdvertising") that the stand-in creates
// in the active scene when it has work pending. Once its SDK is gone (another one
// was installed), it removes its object.
#include <memory>

#include "engine/core/Component.h"

namespace VARN::Sdk {

class StandInAdvertisingSdk;

class StandInAdvertisingTicker final : public engine::Component {
public:
    ENGINE_COMPONENT(StandInAdvertisingTicker)

    /// The SDK it drives (run-time only; not a field).
    std::weak_ptr<StandInAdvertisingSdk> sdk;

    void Update() override;
};

}  // namespace VARN::Sdk
