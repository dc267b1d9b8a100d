/*
 * Converts points between world, viewport and screen space for a perspective camera, and picks the
 * main camera of a scene. World points pass through the view and projection matrices to the
 * viewport, then PixelRect maps them to pixels. The way back inverts no matrix: it rebuilds the
 * point from field of view, aspect and depth. Enabling and disabling maintain the scene's list
 * that Main searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Camera)

void Camera::OnEnable()
{
    GetScene()->AddEnabled(this);
}

void Camera::OnDisable()
{
    GetScene()->RemoveEnabled(this);
}

Camera* Camera::Main()
{
    return Main(Scene::Active());
}

Camera* Camera::Main(const Scene* scene)
{
    if (!scene) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : scene->Enabled<Camera>()) {
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec4 Camera::PixelRect() const
{
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // The one-pixel minimum keeps the divisions in Aspect and ScreenToViewportPoint away from
    // zero, even when the screen or rect has no size.
    return {rect.x * w, rect.y * h, std::max(1.0f, rect.z * w), std::max(1.0f, rect.w * h)};
}

float Camera::Aspect() const
{
    glm::vec4 r = PixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::ViewMatrix() const
{
    const Node& node = GetNode();
    // The camera's frame without scale: rotation and position only.
    glm::mat4 frame = glm::mat4_cast(node.Rotation());
    frame[3] = glm::vec4(node.Position(), 1.0f);
    // A point 5 units ahead has z = 5 after this inverse and z = -5 after the flip below.
    glm::mat4 view = glm::inverse(frame);
    // Forward (+Z) becomes GL's -Z.
    view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * view;
    return view;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const
{
    // The projection divides by the depth range, the aspect and the half-angle tangent, so the
    // limits here guard against zero.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), std::max(aspect, 1e-6f), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * eye;
    // Before the guard, w equals the distance along forward, which is zero in the camera's own
    // plane. Behind the camera it is negative, so x and y come out mirrored; check the returned z
    // first.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec4 r = PixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    glm::vec4 r = PixelRect();
    return {(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    // The point at distance z in front of the camera, through the viewport point.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 60 degree field of view, aspect 2 and depth 10, the right edge (x = 1) gives 1 *
    // 0.577 * 2 * 10, about 11.5 units.
    float x = (viewport.x * 2.0f - 1.0f) * tanHalf * Aspect() * viewport.z;
    float y = (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z;
    const Node& node = GetNode();
    return node.Position() + node.Rotation() * glm::vec3(x, y, viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    // screen.z is the depth along forward, so a z of 0 yields the camera's position for every
    // pixel.
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const
{
    // The incoming z is ignored. Two points one unit apart in depth on the same sight line give
    // the direction, so the difference is never zero length.
    glm::vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    glm::vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    Ray ray;
    ray.origin = nearPoint;
    ray.direction = glm::normalize(farPoint - nearPoint);
    return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const
{
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
