#pragma once
// PhysicsDebugDraw: the physics debug view. While `enabled` is on, each frame it
// hands the scene's collider outlines and contact points (PhysicsWorld::DebugLines)
// to the scene's Renderer, which draws them as lines after the 3D content.
//
// F3 switches the view on and off; put one in a scene to give it the key
// ({"$type": "PhysicsDebugDraw"}). The flag is shared by every scene, so the view
// stays on across scene changes. A scene without a physics world or a renderer
// draws nothing.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsDebugDraw final : public Component {
public:
    ENGINE_COMPONENT(PhysicsDebugDraw)

    static bool enabled;

    /// Toggles `enabled` on F3.
    void Update() override;
    /// Hands this frame's lines to the renderer (after every move of the frame).
    void LateUpdate() override;

    /// Segments handed over last frame (points, in pairs).
    size_t LastPointCount() const { return points_.size(); }

private:
    std::vector<glm::vec3> points_;
    std::vector<glm::vec4> colors_;
};

}  // namespace engine
