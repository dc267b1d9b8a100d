#pragma once
// Camera: a perspective view from its node, looking along the node's forward
// (+Z) with its up (+Y); the node's right (+X) shows on the right of the screen.
//
// Screen points are in pixels of engine::Screen, origin at the bottom left, with z
// the distance in front of the camera along its forward (negative behind it).
// Viewport points are the same in 0..1 of the camera's rect.
//
// Main(): the first enabled camera of the active scene marked isMain, else its
// first enabled camera (in the order they were enabled); nullptr when none is. A
// scene's enabled cameras are scene.Enabled<Camera>().
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Ray.h"

namespace engine {

class Scene;

class Camera final : public Component {
public:
    ENGINE_COMPONENT(Camera)

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Normalised viewport rect: x, y, width, height (0..1 of the screen).
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool isMain = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("fieldOfView", &Camera::fieldOfView);
        f.Field("nearClipPlane", &Camera::nearClipPlane);
        f.Field("farClipPlane", &Camera::farClipPlane);
        f.Field("backgroundColor", &Camera::backgroundColor);
        f.Field("rect", &Camera::rect);
        f.Field("isMain", &Camera::isMain);
    }

    /// The main camera of the active scene (Scene::Active()).
    static Camera* Main();
    /// The same among the cameras of one scene.
    static Camera* Main(const Scene* scene);

    /// Pixel rect on the screen: x, y, width, height (at least one pixel wide).
    glm::vec4 PixelRect() const;
    float Aspect() const;

    /// World → eye space of GL (looking down -Z, +X right, +Y up). It mirrors the
    /// world, since the node's right (+X) must read as right on the screen.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    /// From the near plane through the pixel (x, y), direction unit length.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
