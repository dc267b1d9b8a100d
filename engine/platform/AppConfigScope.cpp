/*
 * Puts a configuration's application and layer names in force and restores the earlier ones on
 * destruction, so nested scopes must end in reverse order.
 */
#include "engine/platform/AppConfigScope.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Storage.h"

namespace engine {

static_assert(PhysicsLayers::kCount == 32);

AppConfigScope::AppConfigScope(const AppConfig& config)
    : organization_(Storage::Organization()), application_(Storage::ApplicationName())
{
    // Saved before any layer is renamed; reading later would keep the new names.
    for (int i = 0; i < kLayers; ++i) layerNames_[static_cast<size_t>(i)] = PhysicsLayers::LayerToName(i);
    Storage::SetApplicationName(config.organization, config.application);
    for (const AppConfig::Layer& l : config.layers) PhysicsLayers::SetLayerName(l.index, l.name);
}

AppConfigScope::~AppConfigScope()
{
    for (int i = 0; i < kLayers; ++i) PhysicsLayers::SetLayerName(i, layerNames_[static_cast<size_t>(i)]);
    Storage::SetApplicationName(organization_, application_);
}

}  // namespace engine
