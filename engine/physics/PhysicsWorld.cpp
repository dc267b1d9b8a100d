// PhysicsWorld, part one: layers, the world and its bodies (creation, the collision
// matrix, the per-scene lookup, adding and removing bodies and colliders). Stepping
// and contact events are in PhysicsWorldStep.cpp, queries and the debug view in
// PhysicsWorldQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

// ---------------------------------------------------------------- layers

namespace {
// The table is a function-local static, so it is built on the first call and works even when
// called during another file's static initialisation. Slots left as empty strings count as
// unnamed.
std::array<std::string, PhysicsLayers::kCount>& LayerNames()
{
    static std::array<std::string, PhysicsLayers::kCount> names = [] {
        std::array<std::string, PhysicsLayers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name)
{
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them instead of giving -1.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    // The scan runs upwards, so when two layers share a name the lowest index wins.
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer)
{
    // The function returns a reference, so the out-of-range answer needs a string that outlives
    // the call.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return LayerNames()[layer];
}

void PhysicsLayers::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= kCount) return;
    // LayerToName hands out references into this table, so a reference kept from before now reads
    // the new name.
    LayerNames()[layer] = std::move(name);
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        // The sign test also keeps -1 out of the shift, which would be undefined. "Default" and
        // "Water" together give 1 | 16 = 17.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

// ---------------------------------------------------------------- helpers

Frame Decompose(const glm::mat4& m)
{
    // Splits an affine matrix into translation, column lengths as scale, and the rotation left
    // after dividing them out. Shear has no place in a Frame and is lost.
    Frame f;
    f.position = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    float sx = glm::length(c0), sy = glm::length(c1), sz = glm::length(c2);
    // A negative determinant means a mirror, which no rotation can express, so it is always put on
    // x. A scale of (1, -1, 1) comes out as (-1, 1, 1) plus a half turn about z, which multiplies
    // back to the same matrix.
    if (glm::dot(glm::cross(c0, c1), c2) < 0) sx = -sx;
    // A collapsed axis would make the division below blow up, so the rotation keeps the Frame's
    // initial value. Only sx can be negative here, hence the abs on it alone.
    if (std::abs(sx) < 1e-12f || sy < 1e-12f || sz < 1e-12f) {
        f.scale = glm::vec3(sx, sy, sz);
        return f;
    }
    glm::mat3 r(c0 / sx, c1 / sy, c2 / sz);
    f.rotation = glm::normalize(glm::quat_cast(r));
    f.scale = glm::vec3(sx, sy, sz);
    return f;
}

namespace {

glm::mat4 FrameMatrix(const glm::vec3& p, const glm::quat& q)
{
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q);
}

/// The nearest registered Rigidbody on the collider's object or above it.
Rigidbody* NearestBody(const Collider& c)
{
    // Starts at the collider's own node, so a body on the same object wins over one on a parent.
    // Bodies with a negative id are not registered and the search goes on past them.
    for (Node* n = &c.GetNode(); n; n = n->Parent()) {
        if (n->GetObject().IsDestroying()) continue;
        if (Rigidbody* rb = n->GetObject().GetComponent<Rigidbody>())
            if (rb->BodyId() >= 0) return rb;
    }
    return nullptr;
}

/// A capsule whose bounds are those of its swept sphere: the segment's ends grown by
/// the radius. Bullet's own box round a turned capsule is up to 1.4 times as wide
/// once the capsule turns about its axis (an enemy facing its target), and every
/// neighbour within that box costs a pair and a narrow-phase test each step. The
/// same box where the capsule is not turned; never smaller than the capsule.
template <class Base>
class TightCapsule final : public Base {
public:
    using Base::Base;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        const btScalar r = this->getRadius();
        const btVector3 axis = (t.getBasis().getColumn(this->getUpAxis()) * this->getHalfHeight()).absolute();
        const btVector3 extent = axis + btVector3(r, r, r);
        aabbMin = t.getOrigin() - extent;
        aabbMax = t.getOrigin() + extent;
    }
};

/// Builds the collider's shape for a frame in which the collider's node matrix is `rel`.
void MakeShape(Collider& c, const glm::mat4& rel, ShapeRec& rec)
{
    Frame f = Decompose(rel);
    glm::vec3 a = glm::abs(f.scale);
    glm::vec3 origin = glm::vec3(rel * glm::vec4(c.center, 1.0f));
    rec.local = MakeTransform(origin, f.rotation);
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        glm::vec3 half = glm::abs(box->size) * 0.5f * a;
        rec.shape = std::make_unique<btBoxShape>(ToBt(half));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        float s = std::max(a.x, std::max(a.y, a.z));
        rec.shape = std::make_unique<btSphereShape>(std::abs(sphere->radius) * s);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int dir = std::clamp(cap->direction, 0, 2);
        float axisScale = a[dir];
        float radialScale = std::max(a[(dir + 1) % 3], a[(dir + 2) % 3]);
        float r = std::abs(cap->radius) * radialScale;
        float h = std::max(0.0f, std::abs(cap->height) * axisScale - 2 * r);
        if (dir == 0)
            rec.shape = std::make_unique<TightCapsule<btCapsuleShapeX>>(r, h);
        else if (dir == 2)
            rec.shape = std::make_unique<TightCapsule<btCapsuleShapeZ>>(r, h);
        else
            rec.shape = std::make_unique<TightCapsule<btCapsuleShape>>(r, h);
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        std::shared_ptr<const Mesh> mesh = mc->sharedMesh;
        if (!mesh)
            if (auto* mf = c.GetComponent<MeshFilter>()) mesh = mf->SharedMesh();
        rec.local = MakeTransform(f.position, f.rotation);
        if (mesh && mesh->TriangleCount() > 0) {
            const bool mirrored = f.scale.x * f.scale.y * f.scale.z < 0;
            rec.vertices.reserve(mesh->positions.size());
            for (const glm::vec3& v : mesh->positions) rec.vertices.push_back(ToBt(v * f.scale));
            rec.indices.reserve(mesh->TriangleCount() * 3);
            for (size_t t = 0; t < mesh->TriangleCount(); ++t) {
                int i0 = static_cast<int>(mesh->indices[t * 3]);
                int i1 = static_cast<int>(mesh->indices[t * 3 + 1]);
                int i2 = static_cast<int>(mesh->indices[t * 3 + 2]);
                if (mirrored) std::swap(i1, i2);  // a mirror flips the winding back
                rec.indices.push_back(i0);
                rec.indices.push_back(i1);
                rec.indices.push_back(i2);
            }
            rec.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(rec.indices.size() / 3), rec.indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(rec.vertices.size()), const_cast<btScalar*>(&rec.vertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true);
        } else {
            rec.shape = std::make_unique<btEmptyShape>();
        }
    } else {
        rec.shape = std::make_unique<btEmptyShape>();
    }
    rec.shape->setUserIndex(PhysicsWorld_Access::ShapeId(c));
}

/// Skips the narrow phase of pairs whose contacts nothing reads: two solid objects
/// that are both static or kinematic get no contact response and raise no
/// collision event. Pairs with a trigger still run, for the trigger events.
class ResponsiveDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        if (body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject()) {
            // Every trigger's object has no contact response: two that have one are
            // told apart on their flags, without reaching their records (the many
            // standing kinematic enemies on the ground take this way every step).
            if (body0->hasContactResponse() && body1->hasContactResponse()) return false;
            auto* a = static_cast<const WorldObject*>(body0->getUserPointer());
            auto* b = static_cast<const WorldObject*>(body1->getUserPointer());
            if (a && b && a->kind != WorldObject::Kind::Trigger && b->kind != WorldObject::Kind::Trigger) return false;
        }
        return btCollisionDispatcher::needsCollision(body0, body1);
    }
};

// Decides in the broadphase which pairs exist at all. A pair refused here never enters the pair
// cache, so the dispatcher does not see it.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        // The group is the single bit of the object's layer and the mask is that layer's row of
        // the matrix. An object on layer 3 has group 8 and passes only if the other's mask
        // contains 8, and the same must hold the other way round.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<WorldObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<WorldObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        return a->HasBody() || b->HasBody();  // two static colliders never meet
    }
};

// Bullet takes a plain function here, so the Impl travels as the world's user info, set together
// with this callback in the Impl constructor.
void PreTickThunk(btDynamicsWorld* world, btScalar dt)
{
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->PreTick(dt);
}

// Worlds are keyed by scene address. Each sits behind a unique_ptr because its scene holds a
// pointer to it as a system, and that pointer must survive growth of this vector.
std::vector<std::pair<const Scene*, std::unique_ptr<PhysicsWorld>>>& Worlds()
{
    static std::vector<std::pair<const Scene*, std::unique_ptr<PhysicsWorld>>> worlds;
    return worlds;
}

// Tells whether a stored world belongs to the scene now living at that address: a new scene in the
// same place does not list it among its systems. Only pointers are compared.
bool Attached(const Scene& scene, const PhysicsWorld* w)
{
    const auto& s = scene.Systems();
    return std::find(s.begin(), s.end(), static_cast<const SceneSystem*>(w)) != s.end();
}

}  // namespace

// ---------------------------------------------------------------- world

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o)
{
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<ResponsiveDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<LayerFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setInternalTickCallback(&PreTickThunk, this, true);
    // Only what is awake moves: sleeping bodies keep their bounds, and static
    // colliders that move are updated one by one (PushTransforms).
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(o.gravity_));
    for (auto& row : matrix) row = 0xFFFFFFFFu;
}

PhysicsWorld::Impl::~Impl()
{
    // The pairs first, last to first (each removal then finds its pair at once):
    // removing a body that still has pairs walks every pair of the world.
    btOverlappingPairCache* cache = world->getPairCache();
    while (cache->getNumOverlappingPairs() > 0) {
        btBroadphasePair& p = cache->getOverlappingPairArray()[cache->getNumOverlappingPairs() - 1];
        cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher.get());
    }
    // Then the world itself, while its bodies still live: it frees each one's
    // broadphase proxy on its way out. Taking the bodies out one by one first would
    // search Bullet's list of moving bodies for each (quadratic in a crowd).
    world.reset();
    objects.clear();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this))
{
    // Attached looks for this registration, so without it Of would replace the world on every
    // call.
    scene.AddSystem(this);
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    auto& worlds = Worlds();
    for (auto it = worlds.begin(); it != worlds.end(); ++it) {
        if (it->first != &scene) continue;
        if (Attached(scene, it->second.get())) return *it->second;
        // The erase invalidates the iterator, so the loop has to end right after it.
        worlds.erase(it);  // left over from a scene that lived at this address before
        break;
    }
    worlds.emplace_back(&scene, std::make_unique<PhysicsWorld>(scene));
    return *worlds.back().second;
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene)
{
    // Unlike Of, this leaves a stale entry in place and just reports no world.
    for (auto& [s, w] : Worlds())
        if (s == &scene) return Attached(scene, w.get()) ? w.get() : nullptr;
    return nullptr;
}

void PhysicsWorld::SetGravity(const glm::vec3& g)
{
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // setGravity on the world skips sleeping bodies: set it on each one.
    for (auto& o : impl_->objects)
        if (o->kind == WorldObject::Kind::Body && o->inWorld) {
            Rigidbody* rb = o->rigidbody.Get();
            // Kinematic bodies are skipped because gravity does not move them. One that turns
            // dynamic reads the world's current gravity in ApplyKinematic.
            if (rb && rb->useGravity && !o->body->isKinematicObject()) o->body->setGravity(ToBt(g));
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || b < 0 || a >= PhysicsLayers::kCount || b >= PhysicsLayers::kCount) return;
    auto& m = impl_->matrix;
    if (ignore) {
        // Both rows change together: GetIgnoreLayerCollision reads only row a, so the answer must
        // not depend on argument order. Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Objects already in the world carry a copy of their old row. The flag makes the next Flush
    // compare and replace those copies.
    impl_->masksDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const
{
    if (a < 0 || b < 0 || a >= PhysicsLayers::kCount || b >= PhysicsLayers::kCount) return false;
    return !(impl_->matrix[a] & (1u << b));
}

int PhysicsWorld::BodyCount() const
{
    int n = 0;
    // Kinematic bodies count too, triggers and static colliders do not. Registrations still
    // waiting for a flush are not included.
    for (auto& o : impl_->objects)
        if (o->kind == WorldObject::Kind::Body && o->inWorld) ++n;
    return n;
}

int PhysicsWorld::ContactPairCount() const
{
    return static_cast<int>(impl_->pairs.size());
}

void PhysicsWorld::OnObjectDestroyed(Object&) {}

void PhysicsWorld::OnSceneDestroyed()
{
    scene_.RemoveSystem(this);
    auto& worlds = Worlds();
    for (auto it = worlds.begin(); it != worlds.end(); ++it)
        if (it->second.get() == this) {
            worlds.erase(it);  // frees this world: nothing may follow
            return;
        }
}

// ---------------------------------------------------------------- structure

// An unregistered body or collider stays in its list, marked kPendingRemoval, until
// the next flush drops every marked one in a single pass: tearing down a crowd
// costs no search per body.
void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb)
{
    if (rb.BodyId() >= 0) return;
    // Back before the flush: out of its old place, to the end (registration order).
    if (rb.BodyId() == kPendingRemoval)
        std::erase_if(rigidbodies, [&](const Ref<Rigidbody>& r) { return r.Unchecked() == &rb; });
    PhysicsWorld_Access::BodyId(rb) = nextBodyId++;
    rigidbodies.emplace_back(&rb);
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody& rb)
{
    if (rb.BodyId() < 0) return;
    PhysicsWorld_Access::BodyId(rb) = kPendingRemoval;
    structureDirty = true;
}

void PhysicsWorld::Impl::RegisterCollider(Collider& c)
{
    if (c.ShapeId() >= 0) return;
    if (c.ShapeId() == kPendingRemoval)
        std::erase_if(colliders, [&](const Ref<Collider>& r) { return r.Unchecked() == &c; });
    PhysicsWorld_Access::ShapeId(c) = nextColliderId++;
    colliders.emplace_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& c)
{
    if (c.ShapeId() < 0) return;
    PhysicsWorld_Access::ShapeId(c) = kPendingRemoval;
    structureDirty = true;
}

void PhysicsWorld::Impl::RegisterJoint(SpringJoint& j)
{
    // Joints of the past may have lived at this address: only a live entry counts.
    for (auto& r : joints)
        if (r.Get() == &j) return;
    // What can still match here is a dead entry with the same address, and it is removed so that
    // one entry stays per address. Joints own no WorldObject, so structureDirty is not touched.
    std::erase_if(joints, [&](const Ref<SpringJoint>& r) { return r.Unchecked() == &j; });
    joints.emplace_back(&j);
}

WorldObject* PhysicsWorld::Impl::BodyObject(const Rigidbody& rb)
{
    // Looks the object up by body id in constant time. The result is null for an unregistered body
    // and for one registered but not yet built by a flush.
    const int id = rb.BodyId();
    if (id < 0 || id >= static_cast<int>(bodyIndex.size())) return nullptr;
    WorldObject* o = bodyIndex[static_cast<size_t>(id)];
    return o && o->rigidbody.Unchecked() == &rb && o->rigidbody ? o : nullptr;
}

void PhysicsWorld::Impl::Flush()
{
    if (inStep) return;
    FlushStructure();
    // Layer and matrix changes: remove and re-add (a proxy write leaves pairs behind).
    // New and rebuilt objects took their layers as they entered: without a layer
    // change anywhere since the last look, or a new matrix, there is nothing to see.
    if (!masksDirty && seenLayerChanges == Object::LayerChanges()) return;
    seenLayerChanges = Object::LayerChanges();
    for (auto& o : objects) {
        if (!o->inWorld) continue;
        Component* owner = o->kind == WorldObject::Kind::Body ? static_cast<Component*>(o->rigidbody.Get())
                                                              : static_cast<Component*>(o->collider.Get());
        if (!owner) continue;
        int layer = std::clamp(owner->GetObject().GetLayer(), 0, PhysicsLayers::kCount - 1);
        if (layer != o->layer || (masksDirty && matrix[layer] != o->mask)) {
            RemoveFromWorld(*o);
            AddToWorld(*o);
            o->body->activate(true);
        }
    }
    masksDirty = false;
}

void PhysicsWorld::Impl::FlushStructure()
{
    if (inStep) return;
    if (structureDirty) {
        structureDirty = false;
        std::erase_if(joints, [](const Ref<SpringJoint>& j) { return !j; });
        std::erase_if(colliders, [](const Ref<Collider>& r) {
            Collider* c = r.Get();
            if (c && c->ShapeId() == kPendingRemoval) PhysicsWorld_Access::ShapeId(*c) = -1;
            return !c || c->ShapeId() < 0;
        });
        std::erase_if(rigidbodies, [](const Ref<Rigidbody>& r) {
            Rigidbody* rb = r.Get();
            if (rb && rb->BodyId() == kPendingRemoval) PhysicsWorld_Access::BodyId(*rb) = -1;
            return !rb || rb->BodyId() < 0;
        });
        // Where each registered collider belongs now, grouped by body, in id order.
        wants.clear();
        for (auto& r : colliders) {
            Rigidbody* rb = NearestBody(*r);
            WorldObject::Kind k = r->isTrigger ? WorldObject::Kind::Trigger
                                  : rb         ? WorldObject::Kind::Body
                                               : WorldObject::Kind::Static;
            wants.push_back({r.Get(), rb, k});
        }
        std::sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) {
            int ka = a.kind == WorldObject::Kind::Body ? a.rb->BodyId() : 0x7FFFFFFF;
            int kb = b.kind == WorldObject::Kind::Body ? b.rb->BodyId() : 0x7FFFFFFF;
            return ka != kb ? ka < kb : a.c->ShapeId() < b.c->ShapeId();
        });
        soloIds.clear();
        rebuild.clear();
        // Drop objects whose owner left or whose placement changed; mark bodies to rebuild.
        for (size_t i = 0; i < objects.size();) {
            WorldObject& o = *objects[i];
            bool keep = true;
            if (o.kind == WorldObject::Kind::Body) {
                Rigidbody* rb = o.rigidbody.Get();
                keep = rb && rb->BodyId() >= 0 && BodyObject(*rb) == &o;
                if (keep) {
                    auto [first, last] = WantsOf(*rb);
                    bool same = static_cast<size_t>(last - first) == o.shapes.size();
                    for (size_t k = 0; same && first + static_cast<long>(k) != last; ++k)
                        same =
                            first[static_cast<long>(k)].c->ShapeId() == o.shapes[k].colliderId && o.shapes[k].collider;
                    if (!same) rebuild.push_back(&o);
                }
            } else {
                Collider* c = o.collider.Get();
                keep = c && c->ShapeId() >= 0 && o.shapes.size() == 1 && o.shapes[0].colliderId == c->ShapeId();
                if (keep) {
                    Rigidbody* rb = NearestBody(*c);
                    WorldObject::Kind k = c->isTrigger ? WorldObject::Kind::Trigger
                                          : rb         ? WorldObject::Kind::Body
                                                       : WorldObject::Kind::Static;
                    keep = k == o.kind && rb == o.rigidbody.Get();
                }
                if (keep) soloIds.push_back(c->ShapeId());
            }
            if (!keep) {
                RemoveFromWorld(o);
                if (o.kind == WorldObject::Kind::Body && o.bodyId >= 0 &&
                    o.bodyId < static_cast<int>(bodyIndex.size()) && bodyIndex[static_cast<size_t>(o.bodyId)] == &o)
                    bodyIndex[static_cast<size_t>(o.bodyId)] = nullptr;
                Retire(std::move(objects[i]));
                objects.erase(objects.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        for (WorldObject* o : rebuild) {
            RemoveFromWorld(*o);
            Build(*o);
            AddToWorld(*o);
        }
        // New bodies, then new colliders of their own, in registration order.
        for (auto& r : rigidbodies) {
            if (r->BodyId() < 0 || BodyObject(*r)) continue;
            std::unique_ptr<WorldObject> o = NewObject();
            o->id = nextObjectId++;
            o->kind = WorldObject::Kind::Body;
            o->rigidbody = r.Get();
            o->bodyId = r->BodyId();
            Build(*o);
            AddToWorld(*o);
            const size_t id = static_cast<size_t>(r->BodyId());
            if (bodyIndex.size() <= id) bodyIndex.resize(id + 1, nullptr);
            bodyIndex[id] = o.get();
            objects.push_back(std::move(o));
        }
        std::sort(soloIds.begin(), soloIds.end());
        for (auto& r : colliders) {  // registration order
            Collider* c = r.Get();
            if (std::binary_search(soloIds.begin(), soloIds.end(), c->ShapeId())) continue;
            Rigidbody* rb = NearestBody(*c);
            if (!c->isTrigger && rb) continue;
            std::unique_ptr<WorldObject> o = NewObject();
            o->id = nextObjectId++;
            o->kind = c->isTrigger ? WorldObject::Kind::Trigger : WorldObject::Kind::Static;
            o->collider = c;
            o->rigidbody = rb;
            Build(*o);
            AddToWorld(*o);
            objects.push_back(std::move(o));
        }
        // Room for four touching pairs and twelve manifolds (24 bytes each) an object,
        // made here rather than in a step: a crowd piling up then finds its contact
        // lists grown already.
        const size_t room = std::max(kMinPairCapacity, 4 * objects.size());
        for (std::vector<ContactPair>* list : {&pairs, &nextPairs, &events})
            if (list->capacity() < room) list->reserve(room);
        if (candidates.capacity() < 12 * objects.size()) candidates.reserve(12 * objects.size());
    }
}

std::unique_ptr<WorldObject> PhysicsWorld::Impl::NewObject()
{
    if (spareObjects.empty()) return std::make_unique<WorldObject>();
    std::unique_ptr<WorldObject> o = std::move(spareObjects.back());
    spareObjects.pop_back();
    return o;
}

void PhysicsWorld::Impl::Retire(std::unique_ptr<WorldObject> o)
{
    // Once the spare list is full, the object is simply freed on return.
    if (spareObjects.size() >= kMaxSpareObjects) return;
    // Back to a fresh object; only the capacity of its shape list stays.
    std::vector<ShapeRec> shapes = std::move(o->shapes);
    // Clearing destroys the shapes themselves but keeps the vector's storage for the next user.
    shapes.clear();
    *o = WorldObject{};
    o->shapes = std::move(shapes);
    spareObjects.push_back(std::move(o));
}

std::pair<std::vector<PhysicsWorld::Impl::Want>::iterator, std::vector<PhysicsWorld::Impl::Want>::iterator>
PhysicsWorld::Impl::WantsOf(const Rigidbody& rb)
{
    const int id = rb.BodyId();
    auto key = [](const Want& w) { return w.kind == WorldObject::Kind::Body ? w.rb->BodyId() : 0x7FFFFFFF; };
    // Both searches rely on the order made in FlushStructure. A body without colliders gives an
    // empty range, and the iterators hold only until wants changes.
    auto first = std::lower_bound(wants.begin(), wants.end(), id, [&](const Want& w, int v) { return key(w) < v; });
    auto last = std::upper_bound(first, wants.end(), id, [&](int v, const Want& w) { return v < key(w); });
    return {first, last};
}

void PhysicsWorld::Impl::Build(WorldObject& o)
{
    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    if (o.body) {
        linVel = o.body->getLinearVelocity();
        angVel = o.body->getAngularVelocity();
    }
    o.shapes.clear();
    o.compound.reset();
    btCollisionShape* shape = nullptr;
    btTransform start;
    if (o.kind == WorldObject::Kind::Body) {
        Rigidbody& rb = *o.rigidbody;
        Node& node = rb.GetNode();
        Frame fb = Decompose(node.LocalToWorldMatrix());
        o.scale = fb.scale;
        o.nodeToBody = glm::inverse(node.Rotation()) * fb.rotation;
        start = MakeTransform(fb.position, fb.rotation);
        glm::mat4 inv = glm::inverse(FrameMatrix(fb.position, fb.rotation));
        auto [first, last] = WantsOf(rb);
        for (auto it = first; it != last; ++it) {
            ShapeRec rec;
            rec.collider = it->c;
            rec.colliderId = it->c->ShapeId();
            MakeShape(*it->c, inv * it->c->GetNode().LocalToWorldMatrix(), rec);
            o.shapes.push_back(std::move(rec));
        }
        o.offset.setZero();
        const bool lone = o.shapes.size() == 1 && std::abs(std::abs(o.shapes[0].local.getRotation().w()) - 1) < 1e-6f;
        const bool centred = lone && o.shapes[0].local.getOrigin().length2() < 1e-12f;
        // A lone shifted convex shape: the body moves to the shape's centre instead of
        // a one-child compound (a compound pair costs several times a convex one).
        if (lone && !centred && o.shapes[0].shape->isConvex()) o.offset = o.shapes[0].local.getOrigin();
        if (centred || !o.offset.isZero()) {
            o.shapes[0].local.setIdentity();
            shape = o.shapes[0].shape.get();
            start = BodyTransform(o, start);
        } else {
            o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.shapes.size()));
            for (auto& s : o.shapes) o.compound->addChildShape(s.local, s.shape.get());
            shape = o.compound.get();
        }
    } else {
        Collider& c = *o.collider;
        ShapeRec rec;
        rec.collider = &c;
        rec.colliderId = c.ShapeId();
        MakeShape(c, c.GetNode().LocalToWorldMatrix(), rec);
        start = rec.local;
        rec.local.setIdentity();
        o.scale = Decompose(c.GetNode().LocalToWorldMatrix()).scale;
        o.shapes.push_back(std::move(rec));
        shape = o.shapes[0].shape.get();
    }
    if (!o.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
        o.body = std::make_unique<btRigidBody>(info);
        o.body->setUserPointer(&o);
        o.body->setUserIndex(o.id);
    } else {
        o.body->setCollisionShape(shape);
    }
    o.body->setWorldTransform(start);
    o.body->setInterpolationWorldTransform(start);
    o.body->setRestitution(0);
    o.body->setFriction(0.6f);
    if (o.kind == WorldObject::Kind::Trigger) {
        o.body->setMassProps(0, btVector3(0, 0, 0));
        o.body->setCollisionFlags((o.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE) &
                                  ~btCollisionObject::CF_STATIC_OBJECT);
        o.body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (o.kind == WorldObject::Kind::Static) {
        o.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        o.body->setLinearVelocity(linVel);
        o.body->setAngularVelocity(angVel);
    }
}

void PhysicsWorld::Impl::AddToWorld(WorldObject& o)
{
    if (o.inWorld) return;
    Component* owner = o.kind == WorldObject::Kind::Body ? static_cast<Component*>(o.rigidbody.Get())
                                                         : static_cast<Component*>(o.collider.Get());
    o.layer = owner ? std::clamp(owner->GetObject().GetLayer(), 0, PhysicsLayers::kCount - 1) : 0;
    // This copy is what Flush later compares with the matrix to see whether the object is out of
    // date.
    o.mask = matrix[o.layer];
    if (o.kind == WorldObject::Kind::Body) {
        Rigidbody& rb = *o.rigidbody;
        // Never add a body carrying the static flag: it would never be integrated.
        o.body->setCollisionFlags(o.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic)
            o.body->setCollisionFlags(o.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Passing group and mask explicitly replaces Bullet's default groups. Layer 31 becomes a
        // negative int, but its bit pattern is unchanged.
        world->addRigidBody(o.body.get(), static_cast<int>(1u << o.layer), static_cast<int>(o.mask));
        o.inWorld = true;
        // Has to follow addRigidBody, which may give the body the world's gravity and so override
        // useGravity.
        ApplyBodySettings(o, rb);
    } else {
        world->addRigidBody(o.body.get(), static_cast<int>(1u << o.layer), static_cast<int>(o.mask));
        o.inWorld = true;
    }
}

void PhysicsWorld::Impl::RemoveFromWorld(WorldObject& o)
{
    if (!o.inWorld) return;
    world->removeRigidBody(o.body.get());
    o.inWorld = false;
}

void PhysicsWorld::Impl::ApplyKinematic(WorldObject& o, bool kinematic, float mass)
{
    btRigidBody& b = *o.body;
    if (kinematic) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        // Awake now; Bullet lets it sleep once it has stood still for a while, and a
        // move or a write to its node wakes it (PushTransforms).
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(0, 0, 0);
        btCollisionShape* s = b.getCollisionShape();
        bool concave = s->isConcave() || (o.compound && o.compound->getNumChildShapes() == 0);
        if (o.compound)
            for (int i = 0; i < o.compound->getNumChildShapes(); ++i)
                concave = concave || o.compound->getChildShape(i)->isConcave();
        // A shifted shape turns as the one-child compound it replaces did: a box
        // round its bounds (the compound's own inertia).
        if (concave || !o.offset.isZero()) {
            btVector3 mn, mx;
            s->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = (mx - mn) * 0.5f;
            if (e.length2() < 1e-8f || e.length2() > 1e12f) e = btVector3(0.5f, 0.5f, 0.5f);
            btBoxShape(e).calculateLocalInertia(mass, inertia);
        } else {
            s->calculateLocalInertia(mass, inertia);
        }
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        Rigidbody* rb = o.rigidbody.Get();
        b.setGravity(rb && rb->useGravity ? world->getGravity() : btVector3(0, 0, 0));
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
}

void PhysicsWorld::Impl::ApplyCcd(WorldObject& o, CollisionDetectionMode mode)
{
    btRigidBody& b = *o.body;
    // A threshold of 0 turns Bullet's continuous test off.
    if (mode == CollisionDetectionMode::Discrete) {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
        return;
    }
    btVector3 mn, mx;
    b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    // Based on the thinnest half extent, since that is what tunnels first. A 0.2 x 1 x 1 box has
    // 0.1, so the sweep starts at 0.05 of motion per step with a sphere of radius 0.06. The lower
    // bound keeps a flat shape from reaching 0, which would disable the test.
    float smallest = std::max(1e-3f, std::min(half.x(), std::min(half.y(), half.z())));
    b.setCcdMotionThreshold(0.5f * smallest);
    b.setCcdSweptSphereRadius(0.6f * smallest);
}

void PhysicsWorld::Impl::ApplyBodySettings(WorldObject& o, const Rigidbody& rb)
{
    btRigidBody& b = *o.body;
    // Without world gravity the world's setGravity leaves the body alone.
    b.setFlags(rb.useGravity ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    // Bullet treats a mass of 0 as static, so a zero or negative mass is raised to a tiny positive
    // one.
    ApplyKinematic(o, rb.isKinematic, std::max(rb.mass, 1e-7f));
    // Bullet multiplies velocity by (1 - damping) to the power dt, so this form gives a decay of
    // exp(-drag * dt). Drag 1 becomes a damping of about 0.632 and, over a 0.02 s step, a factor
    // of about 0.980. Negative drag counts as 0.
    float linDamp = 1 - std::exp(-std::max(0.0f, rb.drag));
    float angDamp = 1 - std::exp(-std::max(0.0f, rb.angularDrag));
    b.setDamping(linDamp, angDamp);
    RigidbodyConstraints c = rb.constraints;
    // A factor of 0 cancels the effect of forces and impulses along that world axis.
    b.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    b.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    ApplyCcd(o, rb.collisionDetectionMode);
    b.activate(true);
}

btVector3 PhysicsWorld::Impl::MaskVelocity(const WorldObject& o, const btVector3& v) const
{
    // Multiplies component by component: with x frozen, (3, 4, 5) becomes (0, 4, 5). Bullet's own
    // velocity setters do not apply the factor.
    return v * o.body->getLinearFactor();
}

}  // namespace engine
