#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Light)

namespace {
std::vector<Light*>& EnabledLights()
{
    static std::vector<Light*> list;
    return list;
}
}  // namespace

void Light::OnEnable()
{
    auto& list = EnabledLights();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable()
{
    std::erase(EnabledLights(), this);
}

glm::vec3 Light::Direction() const
{
    return glm::normalize(GetNode().Forward());
}

Light* Light::Main(const Scene* scene)
{
    for (Light* l : EnabledLights())
        if (l->GetScene() == scene) return l;
    return nullptr;
}

}  // namespace engine
