#pragma once
// Rigidbody: a body in the scene's PhysicsWorld, following its node.
//
// Dynamic or kinematic (switched in place at run time), with gravity, position and
// rotation constraints, a collision detection mode, velocities, forces as a
// velocity change (mass-independent) or an impulse, and two ways to move it:
// MovePosition (physics-aware: a kinematic body pushes what it meets at the speed
// of the move) and a plain position write through the node (a teleport at the next
// step). The body's colliders are the Collider components on its object and on
// children that have no Rigidbody of their own; its trigger colliders follow it
// through their nodes. Settings are read when the body enters the world; change
// them at run time with the setters.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
public:
    ENGINE_COMPONENT(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    // Authored settings (read once at creation; use the setters at run time).
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("mass", &Rigidbody::mass);
        f.Field("isKinematic", &Rigidbody::isKinematic);
        f.Field("useGravity", &Rigidbody::useGravity);
        f.Field("drag", &Rigidbody::drag);
        f.Field("angularDrag", &Rigidbody::angularDrag);
        f.Field("constraints", &Rigidbody::constraints);
        f.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    }

    void SetMass(float m);
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool on);
    void SetConstraints(RigidbodyConstraints c);
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    /// Force and Acceleration act over the next step; Impulse and VelocityChange at once.
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);

    /// Physics-aware move to a world position (and rotation) at the next step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    /// The body's world position and rotation as the world sees them.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// A plain write: the body jumps there (no push), through its node.
    void SetPosition(const glm::vec3& position);

    bool IsSleeping() const;
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The world's handle for the body (-1 when not in a world).
    int BodyId() const { return bodyId_; }

private:
    friend struct PhysicsWorld_Access;
    int bodyId_ = -1;
};

/// Content names the enumerations by member name.
template <class E>
struct EnumNames;
template <>
struct EnumNames<CollisionDetectionMode> {
    static constexpr std::pair<CollisionDetectionMode, const char*> values[] = {
        {CollisionDetectionMode::Discrete, "Discrete"},
        {CollisionDetectionMode::Continuous, "Continuous"},
        {CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
        {CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"},
    };
};

}  // namespace engine
