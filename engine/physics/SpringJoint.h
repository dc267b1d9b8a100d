#pragma once
// SpringJoint: a one-sided spring-damper between this object's Rigidbody and a
// connected body. It pulls only while the anchors are further apart than
// maxDistance (+ tolerance), never pushes, stays stable for stiff springs at the
// fixed step (implicit integration along the rope), and may be destroyed at any
// time. The connected bodies keep colliding with each other (enableCollision).
//
// Joints come and go all through a level (a tether each), so their memory is
// kept on a free list once freed and handed to the next joint: a warm game makes
// and drops joints without touching the heap.
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;

class SpringJoint final : public Component {
public:
    ENGINE_COMPONENT(SpringJoint)

    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};           // in this body's node space
    glm::vec3 connectedAnchor{0.0f};  // in the connected body's node space
    bool autoConfigureConnectedAnchor = false;
    float spring = 10;
    float damper = 0.2f;
    float minDistance = 0;
    float maxDistance = 0;  // the game changes it every frame
    float tolerance = 0.025f;
    bool enableCollision = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("connectedBody", &SpringJoint::connectedBody);
        f.Field("anchor", &SpringJoint::anchor);
        f.Field("connectedAnchor", &SpringJoint::connectedAnchor);
        f.Field("autoConfigureConnectedAnchor", &SpringJoint::autoConfigureConnectedAnchor);
        f.Field("spring", &SpringJoint::spring);
        f.Field("damper", &SpringJoint::damper);
        f.Field("minDistance", &SpringJoint::minDistance);
        f.Field("maxDistance", &SpringJoint::maxDistance);
        f.Field("tolerance", &SpringJoint::tolerance);
        f.Field("enableCollision", &SpringJoint::enableCollision);
    }

    /// Current distance between the two anchors in world space.
    float CurrentDistance() const;

    void OnEnable() override;
    void OnDisable() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

}  // namespace engine
