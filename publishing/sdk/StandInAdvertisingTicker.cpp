/*
 * Forwards each frame's update to the SDK until that SDK is gone.
 */
#include "publishing/sdk/StandInAdvertisingTicker.h"

#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"

ENGINE_REGISTER_COMPONENT(VARN::Sdk::StandInAdvertisingTicker)

namespace VARN::Sdk {

void StandInAdvertisingTicker::Update()
{
    // The shared_ptr keeps the SDK alive until Tick returns.
    std::shared_ptr<StandInAdvertisingSdk> driven = sdk.lock();
    if (!driven) {
        engine::Destroy(&GetObject());
        return;
    }
    driven->Tick();
}

}  // namespace VARN::Sdk
