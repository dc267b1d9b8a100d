#pragma once
// Private: the Bullet side of PhysicsWorld, shared by the world's source files
// (PhysicsWorld.cpp: layers, bodies and structure; PhysicsWorldStep.cpp: the step
// and its events; PhysicsWorldQueries.cpp: ray casts and the debug view) and the
// physics components. Included only by engine/physics/*.cpp.
//
// Every collision object the world adds is a WorldObject with an id taken from a
// counter in creation order (stored in the Bullet object's user index). Pairs,
// events and iteration use those ids, never addresses, so a run repeats exactly.
//
// Placement of colliders:
// - a trigger collider gets its own kinematic object (no contact response) that
//   follows the collider's node;
// - any other collider under a Rigidbody is a child of that body's shape: the shape
//   itself when it is the only one and sits at the body's origin, so continuous
//   collision detection works, or when it is the only one, convex and only shifted
//   from the body's frame (its centre, or a child node's position): the Bullet body
//   then sits at the shape's centre (`offset`), not at the node; a compound otherwise;
// - any other collider without a Rigidbody above it gets its own static object.
// No Bullet shape ever gets a negative scale: the world matrices are split into a
// proper rotation and a scale, mirrored positions are baked in, primitives take
// |scale| and meshes are baked into mirrored copies with the winding reversed.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

/// A world matrix split into position, a proper rotation and a scale whose sign
/// carries the mirror (at most the x axis is negative).
struct Frame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};
Frame Decompose(const glm::mat4& m);

/// One collider's Bullet shape, with the mesh data it references.
struct ShapeRec {
    Ref<Collider> collider;
    int colliderId = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTransform local;  // in the owner object's frame
};

struct WorldObject {
    enum class Kind { Body, Static, Trigger };
    int id = -1;
    int bodyId = -1;  // Body: the Rigidbody's id in the world
    Kind kind = Kind::Static;
    Ref<Rigidbody> rigidbody;  // Body, or the body a trigger is attached to
    Ref<Collider> collider;    // Static and Trigger
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ShapeRec> shapes;
    glm::vec3 scale{1.0f};                         // signed scale of the owner node (spring anchors)
    glm::quat nodeToBody{1.0f, 0.0f, 0.0f, 0.0f};  // body rotation = node rotation * nodeToBody
    // The Bullet body's origin in the node's (unscaled) frame: zero but for a lone
    // shifted shape. The Bullet transform is NodeFrame * translate(offset).
    btVector3 offset{0, 0, 0};
    int layer = 0;
    std::uint32_t mask = 0xFFFFFFFFu;
    bool inWorld = false;
    bool moved = false;  // a MovePosition / teleport was applied this step
    // Pending moves (Body).
    bool hasMovePos = false, hasMoveRot = false;
    glm::vec3 movePos{0.0f};
    glm::quat moveRot{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 force{0, 0, 0};
    btVector3 preVelocity{0, 0, 0};  // snapshot before the step (events)

    bool IsDynamic() const { return kind == Kind::Body && body && !body->isKinematicObject(); }
    bool HasBody() const { return kind == Kind::Body || static_cast<bool>(rigidbody); }
};

/// One touching pair, keyed by (min id, max id).
struct ContactPair {
    std::uint64_t key = 0;
    bool trigger = false;
    bool started = false;                // in the event list: started (else ended)
    Ref<Collider> colliderA, colliderB;  // side of the smaller id first
    Ref<Rigidbody> bodyA, bodyB;
    glm::vec3 point{0.0f}, normalOnA{0.0f};  // normalOnA points from B towards A
    float distance = 0;
    glm::vec3 velA{0.0f}, velB{0.0f};
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    static constexpr int kPendingRemoval = -2;  // a body or collider id: unregistered, still listed
    int nextObjectId = 1;
    int nextBodyId = 1;
    int nextColliderId = 1;
    std::uint32_t matrix[PhysicsLayers::kCount];
    bool structureDirty = false;
    bool masksDirty = false;
    std::uint64_t seenLayerChanges = ~std::uint64_t{0};  // Object::LayerChanges() at the last layer scan
    bool inStep = false;

    std::vector<Ref<Rigidbody>> rigidbodies;  // registered, in registration order
    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<SpringJoint>> joints;
    std::vector<std::unique_ptr<WorldObject>> objects;  // in id order
    std::vector<WorldObject*> bodyIndex;                // by Rigidbody body id
    /// Where a collider goes at the last structural rebuild (sorted by body id, then collider id).
    struct Want {
        Collider* c;
        Rigidbody* rb;
        WorldObject::Kind kind;
    };
    std::vector<Want> wants;
    // Working lists of a structural rebuild, kept so a warm world rebuilds without
    // allocating: collider ids that keep an object of their own, bodies to rebuild.
    std::vector<int> soloIds;
    std::vector<WorldObject*> rebuild;
    // Objects dropped by a rebuild, reset and kept for the next new ones with the
    // capacity of their shape lists, so an object that comes back needs no new
    // record or list (Build still makes its Bullet body and shapes afresh).
    static constexpr size_t kMaxSpareObjects = 1024;
    std::vector<std::unique_ptr<WorldObject>> spareObjects;
    // Contact pair and event lists, when short of room, get twice what they need and
    // at least this much.
    static constexpr size_t kMinPairCapacity = 256;
    std::vector<ContactPair> pairs, nextPairs;  // by key
    std::vector<ContactPair> events;            // started and ended pairs of the last step, by key
    /// A manifold with contacts this step: its pair's key, its deepest point.
    struct Candidate {
        std::uint64_t key;
        float distance;
        int manifold;
        int point;
    };
    std::vector<Candidate> candidates;
    std::vector<Component*> receivers;

    // Structure.
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);
    void RegisterCollider(Collider& c);
    void UnregisterCollider(Collider& c);
    void RegisterJoint(SpringJoint& j);
    void Flush();           // rebuilds what changed since the last call, layers included
    void FlushStructure();  // the same without the layer scan (bodies and colliders only)
    WorldObject* BodyObject(const Rigidbody& rb);
    std::unique_ptr<WorldObject> NewObject();     // a spare one when there is one
    void Retire(std::unique_ptr<WorldObject> o);  // out of the world already
    std::pair<std::vector<Want>::iterator, std::vector<Want>::iterator> WantsOf(const Rigidbody& rb);
    void Build(WorldObject& o);
    void AddToWorld(WorldObject& o);
    void RemoveFromWorld(WorldObject& o);
    void ApplyBodySettings(WorldObject& o, const Rigidbody& rb);
    void ApplyKinematic(WorldObject& o, bool kinematic, float mass);
    void ApplyCcd(WorldObject& o, CollisionDetectionMode mode);

    // Stepping.
    void PushTransforms();
    void PreTick(btScalar dt);
    void ApplySprings(btScalar dt);
    void PullTransforms();
    void CollectPairs();  // the touching pairs and the events of the step
    void FillPair(ContactPair& cp, const Candidate& c, bool contactOnly);
    void SendEvents();
    void Deliver(Object& target, std::uint32_t hook, const Collision* collision, Collider* other);

    btVector3 MaskVelocity(const WorldObject& o, const btVector3& v) const;
};

struct PhysicsWorld_Access {
    static int& BodyId(Rigidbody& rb) { return rb.bodyId_; }
    static int& ShapeId(Collider& c) { return c.shapeId_; }
};

inline btVector3 ToBt(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& q)
{
    return btTransform(ToBt(q), ToBt(p));
}

/// The Bullet transform of a body whose node frame (position, rotation * nodeToBody) is `frame`.
inline btTransform BodyTransform(const WorldObject& o, const btTransform& frame)
{
    return btTransform(frame.getBasis(), frame.getOrigin() + frame.getBasis() * o.offset);
}

/// The node frame (position, rotation * nodeToBody) of a body, from its Bullet transform.
inline btTransform NodeFrame(const WorldObject& o)
{
    const btTransform& t = o.body->getWorldTransform();
    return btTransform(t.getBasis(), t.getOrigin() - t.getBasis() * o.offset);
}

}  // namespace engine
