#pragma once
// Light: the scene's directional light, shining along its node's forward (+Z).
// The renderer uses the first enabled light of its scene (in the order they were
// enabled: scene.Enabled<Light>()).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class Scene;

class Light final : public Component {
public:
    ENGINE_COMPONENT(Light)

    glm::vec4 color{1.0f, 0.956f, 0.84f, 1.0f};
    float intensity = 1.0f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("color", &Light::color);
        f.Field("intensity", &Light::intensity);
    }

    /// World direction the light travels (unit length).
    glm::vec3 Direction() const;
    /// The first enabled light of a scene (nullptr: none).
    static Light* Main(const Scene* scene);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
