/*
 * Stretches a line between the two anchors of a spring joint and colours it by how far they are
 * apart. LateUpdate finds the LineRenderer on its own object, gets both world-space ends from
 * Anchors and compares their distance with the joint's limit.
 */
#include "engine/render/PhysicsDemoTether.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Fields.h"
#include "engine/render/LineRenderer.h"

namespace engine {

namespace {

glm::vec3 ToWorld(const Node& node, const glm::vec3& local)
{
    return glm::vec3(node.LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

}  // namespace

void PhysicsDemoTether::Anchors(glm::vec3& from, glm::vec3& to) const
{
    SpringJoint* j = joint.Get();
    if (!j) {
        // Both ends coincide without a joint, giving a line of no length in the slack colour.
        from = to = GetNode().Position();
        return;
    }
    from = ToWorld(j->GetNode(), j->anchor);
    Rigidbody* other = j->connectedBody.Get();
    // Without a connected body the joint holds on to a fixed point in the world.
    to = other ? ToWorld(other->GetNode(), j->connectedAnchor) : j->connectedAnchor;
}

void PhysicsDemoTether::LateUpdate()
{
    LineRenderer* line = GetComponent<LineRenderer>();
    if (!line) return;
    glm::vec3 from, to;
    Anchors(from, to);
    line->useWorldSpace = true;
    line->SetPositions(from, to);
    SpringJoint* j = joint.Get();
    // With maxDistance 2 and tolerance 0.5, the line turns taut only beyond 2.5.
    bool taut = j && glm::length(to - from) > j->maxDistance + j->tolerance;
    line->color = taut ? tautColor : slackColor;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PhysicsDemoTether)
