/*
 * Restores the shared look to the header's initial values, repeated here, so change a default in
 * both.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

namespace engine {

void RenderSettings::Reset()
{
    fogEnabled = false;
    fogColor = {0.6f, 0.7f, 0.8f, 1.0f};
    fogStart = 20.0f;
    fogEnd = 80.0f;
    ambientLight = {0.35f, 0.35f, 0.35f, 1.0f};
    skybox = nullptr;
}

}  // namespace engine
