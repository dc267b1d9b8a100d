#pragma once
// Colliders: shapes on a body's object or its children, attached to the nearest
// Rigidbody above them (static when there is none). A disabled collider leaves
// the world. A trigger reports enter and exit and does not push.
//
// A node chain with a negative scale (a mirrored section) collides as mirrored;
// the shapes themselves are never given a negative scale.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Mesh;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    /// The body it is attached to, or none (static).
    Rigidbody* AttachedRigidbody() const;
    /// The world's handle for the shape (-1 when not in a world).
    int ShapeId() const { return shapeId_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Rebuilds the shape after a change of its settings (size, radius, centre,
    /// trigger flag, mesh); the collider gets a new ShapeId.
    void Refresh();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("isTrigger", &Collider::isTrigger);
        f.Field("center", &Collider::center);
    }

protected:
    friend struct PhysicsWorld_Access;
    int shapeId_ = -1;
};

class BoxCollider final : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)
    glm::vec3 size{1.0f};
    template <class F>
    static void Reflect(F& f)
    {
        Collider::Reflect(f);
        f.Field("size", &BoxCollider::size);
    }
};

class SphereCollider final : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider)
    float radius = 0.5f;
    template <class F>
    static void Reflect(F& f)
    {
        Collider::Reflect(f);
        f.Field("radius", &SphereCollider::radius);
    }
};

class CapsuleCollider final : public Collider {
public:
    ENGINE_COMPONENT(CapsuleCollider)
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z
    template <class F>
    static void Reflect(F& f)
    {
        Collider::Reflect(f);
        f.Field("radius", &CapsuleCollider::radius);
        f.Field("height", &CapsuleCollider::height);
        f.Field("direction", &CapsuleCollider::direction);
    }
};

/// A triangle mesh, for static and kinematic bodies. Uses the object's MeshFilter
/// mesh when `sharedMesh` is not set.
class MeshCollider final : public Collider {
public:
    ENGINE_COMPONENT(MeshCollider)
    std::shared_ptr<const Mesh> sharedMesh;
    template <class F>
    static void Reflect(F& f)
    {
        Collider::Reflect(f);
        f.Field("sharedMesh", &MeshCollider::sharedMesh, NotSaved);
    }
};

}  // namespace engine
