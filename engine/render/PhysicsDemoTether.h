#pragma once
// PhysicsDemoTether: keeps its object's LineRenderer drawn between the two anchors
// of a SpringJoint, every frame. It serves the physics test scenes only; the game
// draws its own tethers.
//
// {"$type": "PhysicsDemoTether", "joint": "#ball"}: the line turns `tautColor`
// while the joint is stretched past its maximum distance, `slackColor` otherwise.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class SpringJoint;

class PhysicsDemoTether final : public Component {
public:
    ENGINE_COMPONENT(PhysicsDemoTether)

    Ref<SpringJoint> joint;
    glm::vec4 slackColor{1.0f};
    glm::vec4 tautColor{1.0f, 0.45f, 0.3f, 1.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("joint", &PhysicsDemoTether::joint);
        f.Field("slackColor", &PhysicsDemoTether::slackColor);
        f.Field("tautColor", &PhysicsDemoTether::tautColor);
    }

    /// The joint's anchors in world space (both at this node when it has none).
    void Anchors(glm::vec3& from, glm::vec3& to) const;

    void LateUpdate() override;
};

}  // namespace engine
