/*
 * Keeps the light in its scene's enabled registry between OnEnable and OnDisable, which is where
 * Main looks for it; a null scene gives Main nullptr.
 */
#include "engine/render/Light.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Light)

void Light::OnEnable()
{
    GetScene()->AddEnabled(this);
}

void Light::OnDisable()
{
    GetScene()->RemoveEnabled(this);
}

glm::vec3 Light::Direction() const
{
    return glm::normalize(GetNode().Forward());
}

Light* Light::Main(const Scene* scene)
{
    return scene ? scene->Enabled<Light>().front() : nullptr;
}

}  // namespace engine
