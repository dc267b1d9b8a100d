#pragma once
// RenderSettings: the scene-wide look: linear fog, ambient light and the sky
// material (a "Sky" gradient, drawn behind everything; none: the camera's
// background colour).
#include <memory>

#include <glm/glm.hpp>

namespace engine {

class Material;

class RenderSettings {
public:
    static inline bool fogEnabled = false;
    static inline glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    static inline float fogStart = 20.0f;  // distance from the camera where fog starts
    static inline float fogEnd = 80.0f;    // and where it is full
    static inline glm::vec4 ambientLight{0.35f, 0.35f, 0.35f, 1.0f};
    static inline std::shared_ptr<Material> skybox;

    /// Back to the values above (tests).
    static void Reset();
};

}  // namespace engine
