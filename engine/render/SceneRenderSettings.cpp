/*
 * Copies a component's authored look over the shared RenderSettings when it is enabled; nothing is
 * put back on disable, so the latest write stands.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/reflect/Fields.h"
#include "engine/render/RenderSettings.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::SceneRenderSettings)

void SceneRenderSettings::Apply() const
{
    RenderSettings::fogEnabled = fogEnabled;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStart = fogStart;
    RenderSettings::fogEnd = fogEnd;
    RenderSettings::ambientLight = ambientLight;
    // An unset skybox clears any sky left by earlier settings.
    RenderSettings::skybox = skybox ? skybox->SharedMaterial() : nullptr;
}

}  // namespace engine
