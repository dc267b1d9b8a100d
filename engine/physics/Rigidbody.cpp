/*
 * Carries a component's settings, velocities, forces and moves to its Bullet body in the scene's
 * PhysicsWorld. Setters store the value in the component's field and then pass it on if the body
 * is already in the world. Calls that change motion go through Live, which builds pending
 * structure first, while reads and settings go through Existing, which skips that step. Enabling
 * registers the body and disabling unregisters it; in between, the body id ties the component to
 * its world object.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody)

namespace {
PhysicsWorld::Impl* WorldOf(const Component& c)
{
    Scene* s = c.GetScene();
    PhysicsWorld* w = s ? PhysicsWorld::Find(*s) : nullptr;
    return w ? &w->GetImpl() : nullptr;
}

/// The body's world object, building pending bodies and colliders first. Layer
/// changes wait for the next step, query or sync: re-adding the body touches
/// neither its velocity nor its pending moves.
WorldObject* Live(Rigidbody& rb)
{
    // Both -1 (not in a world) and kPendingRemoval (-2) are below zero, so a body on its way out
    // counts as absent.
    if (rb.BodyId() < 0) return nullptr;
    PhysicsWorld::Impl* w = WorldOf(rb);
    if (!w) return nullptr;
    w->FlushStructure();
    WorldObject* o = w->BodyObject(rb);
    return o && o->inWorld ? o : nullptr;
}
// Does not flush, so a body registered but not yet built can give null: Velocity() then reads zero
// and Position() falls back on the node.
WorldObject* Existing(const Rigidbody& rb)
{
    if (rb.BodyId() < 0) return nullptr;
    PhysicsWorld::Impl* w = WorldOf(rb);
    WorldObject* o = w ? w->BodyObject(rb) : nullptr;
    return o && o->inWorld ? o : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::Awake()
{
    if (Scene* s = GetScene()) PhysicsWorld::Of(*s);
}

void Rigidbody::OnEnable()
{
    if (Scene* s = GetScene()) PhysicsWorld::Of(*s).GetImpl().RegisterBody(*this);
}

void Rigidbody::OnDisable()
{
    // Without a world no flush will come to finish the removal, so the id is reset here instead.
    if (PhysicsWorld::Impl* w = WorldOf(*this))
        w->UnregisterBody(*this);  // listed until the next flush
    else
        bodyId_ = -1;
}

void Rigidbody::OnDestroy()
{
    OnDisable();
}

void Rigidbody::SetMass(float m)
{
    mass = m;
    // Existing() finds an object only through the world, so WorldOf() cannot be null here.
    if (WorldObject* o = Existing(*this)) WorldOf(*this)->ApplyBodySettings(*o, *this);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    // Bullet takes a mass of zero as static, so zero and negative masses are raised to 1e-7.
    if (WorldObject* o = Existing(*this)) WorldOf(*this)->ApplyKinematic(*o, kinematic, std::max(mass, 1e-7f));
}

void Rigidbody::SetUseGravity(bool on)
{
    useGravity = on;
    if (WorldObject* o = Existing(*this)) WorldOf(*this)->ApplyBodySettings(*o, *this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c)
{
    constraints = c;
    if (WorldObject* o = Existing(*this)) WorldOf(*this)->ApplyBodySettings(*o, *this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode)
{
    collisionDetectionMode = mode;
    if (WorldObject* o = Existing(*this)) WorldOf(*this)->ApplyCcd(*o, mode);
}

glm::vec3 Rigidbody::Velocity() const
{
    WorldObject* o = Existing(*this);
    return o ? ToGlm(o->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v)
{
    WorldObject* o = Live(*this);
    if (!o || o->body->isKinematicObject()) return;
    // The product is per axis: a velocity of (3, 4, 0) with a linear factor of (1, 0, 1) becomes
    // (3, 0, 0).
    o->body->setLinearVelocity(ToBt(v) * o->body->getLinearFactor());
    o->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    WorldObject* o = Existing(*this);
    return o ? ToGlm(o->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w)
{
    WorldObject* o = Live(*this);
    if (!o || o->body->isKinematicObject()) return;
    o->body->setAngularVelocity(ToBt(w) * o->body->getAngularFactor());
    o->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode)
{
    WorldObject* o = Live(*this);
    if (!o || o->body->isKinematicObject()) return;
    btRigidBody& b = *o->body;
    const float m = std::max(mass, 1e-7f);
    b.activate(true);
    // With mass 2 and f = (10, 0, 0), Force stores 10 and Acceleration 20 for the step, while
    // Impulse changes the velocity by 5 and VelocityChange by 10 at once. Repeated calls add up.
    switch (mode) {
        case ForceMode::Force:
            o->force += ToBt(f);
            break;
        case ForceMode::Acceleration:
            o->force += ToBt(f) * m;
            break;
        case ForceMode::Impulse:
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(f / m) * b.getLinearFactor());
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor());
            break;
    }
}

void Rigidbody::MovePosition(const glm::vec3& position)
{
    WorldObject* o = Live(*this);
    if (!o) {
        GetNode().SetPosition(position);
        return;
    }
    // Only recorded here: a second call before the step replaces the first, and Position() keeps
    // giving the old place until the body moves.
    o->hasMovePos = true;
    o->movePos = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    WorldObject* o = Live(*this);
    if (!o) {
        GetNode().SetRotation(rotation);
        return;
    }
    o->hasMoveRot = true;
    o->moveRot = rotation;
}

glm::vec3 Rigidbody::Position() const
{
    WorldObject* o = Existing(*this);
    // The Bullet body may sit at its shape's centre, so NodeFrame takes the offset off again to
    // give the node's position.
    return o ? ToGlm(NodeFrame(*o).getOrigin()) : GetNode().Position();
}

glm::quat Rigidbody::Rotation() const
{
    WorldObject* o = Existing(*this);
    // Body rotation is node rotation * nodeToBody, so the inverse must be multiplied on the right
    // to leave the node's rotation.
    return o ? ToGlm(o->body->getWorldTransform().getRotation()) * glm::inverse(o->nodeToBody) : GetNode().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position)
{
    GetNode().SetPosition(position);
}

bool Rigidbody::IsSleeping() const
{
    WorldObject* o = Existing(*this);
    return o && o->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp()
{
    if (WorldObject* o = Live(*this)) o->body->activate(true);
}

}  // namespace engine
