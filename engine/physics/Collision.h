#pragma once
// What contact and query callbacks are given.
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Object;

struct ContactPoint {
    glm::vec3 point{0.0f};   // world position of the first (deepest) contact point
    glm::vec3 normal{0.0f};  // world normal, pointing from the other collider towards this one
    float separation = 0;    // ≤ 0 when touching
};

/// Given to OnCollisionEnter of each side: `collider` is the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's body, or none (static)
    Object* gameObject = nullptr;    // the other side's object
    /// Velocity of the other body relative to this one, just before the impact.
    glm::vec3 relativeVelocity{0.0f};
    ContactPoint contact;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

}  // namespace engine
