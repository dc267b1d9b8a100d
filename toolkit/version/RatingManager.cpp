/*
 * Opens the store rating page for the running platform. The static entry finds the registered
 * manager and hands over to OpenRating, which scans the configured entries in order; without a
 * manager, a configuration or a matching entry, an error is logged and no page opens.
 */
#include "toolkit/version/RatingManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::RatingManager)

namespace Varn::Toolkit {

bool RatingManager::OpenRating()
{
    const engine::RuntimePlatform current = engine::Device::Platform();
    if (conf) {
        for (const RatingPlatformConf& entry : conf->platformsConf) {
            if (entry.platform != current) continue;
            engine::Device::OpenURL(entry.ratingUrl);
            // True means an entry matched; it does not report whether the page opened.
            return true;
        }
    }
    engine::Log::Error("OpenRating called but no conf defined for current platform.");
    return false;
}

void RatingManager::TryOpenRating()
{
    RatingManager* manager = Instance();
    if (!manager) {
        engine::Log::Error("TryOpenRating but there is not RatingManager instance in the scene.");
        return;
    }
    manager->OpenRating();
}

}  // namespace Varn::Toolkit
