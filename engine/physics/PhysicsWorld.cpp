#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

// ---------------------------------------------------------------- layers

namespace {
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
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer)
{
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return LayerNames()[layer];
}

void PhysicsLayers::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= kCount) return;
    LayerNames()[layer] = std::move(name);
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

// ---------------------------------------------------------------- helpers

Frame Decompose(const glm::mat4& m)
{
    Frame f;
    f.position = glm::vec3(m[3]);
    glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    float sx = glm::length(c0), sy = glm::length(c1), sz = glm::length(c2);
    if (glm::dot(glm::cross(c0, c1), c2) < 0) sx = -sx;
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

btTransform MakeTransform(const glm::vec3& p, const glm::quat& q)
{
    return btTransform(ToBt(q), ToBt(p));
}

glm::mat4 FrameMatrix(const glm::vec3& p, const glm::quat& q)
{
    return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q);
}

/// The nearest registered Rigidbody on the collider's object or above it.
Rigidbody* NearestBody(const Collider& c)
{
    for (Node* n = &c.GetNode(); n; n = n->Parent()) {
        if (n->GetObject().IsDestroying()) continue;
        if (Rigidbody* rb = n->GetObject().GetComponent<Rigidbody>())
            if (rb->BodyId() >= 0) return rb;
    }
    return nullptr;
}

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
            rec.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (dir == 2)
            rec.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
            rec.shape = std::make_unique<btCapsuleShape>(r, h);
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

/// World transform of a collider that has an object of its own.
btTransform SoloTransform(Collider& c)
{
    const glm::mat4& m = c.GetNode().LocalToWorldMatrix();
    Frame f = Decompose(m);
    glm::vec3 origin = dynamic_cast<MeshCollider*>(&c) ? f.position : glm::vec3(m * glm::vec4(c.center, 1.0f));
    return MakeTransform(origin, f.rotation);
}

std::uint64_t PairKey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
           static_cast<std::uint32_t>(std::max(a, b));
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
            auto* a = static_cast<const WorldObject*>(body0->getUserPointer());
            auto* b = static_cast<const WorldObject*>(body1->getUserPointer());
            if (a && b && a->kind != WorldObject::Kind::Trigger && b->kind != WorldObject::Kind::Trigger) return false;
        }
        return btCollisionDispatcher::needsCollision(body0, body1);
    }
};

struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<WorldObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<WorldObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        return a->HasBody() || b->HasBody();  // two static colliders never meet
    }
};

void PreTickThunk(btDynamicsWorld* world, btScalar dt)
{
    static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->PreTick(dt);
}

std::vector<std::pair<const Scene*, std::unique_ptr<PhysicsWorld>>>& Worlds()
{
    static std::vector<std::pair<const Scene*, std::unique_ptr<PhysicsWorld>>> worlds;
    return worlds;
}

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
    world->setGravity(ToBt(o.gravity_));
    for (auto& row : matrix) row = 0xFFFFFFFFu;
}

PhysicsWorld::Impl::~Impl()
{
    for (auto& o : objects)
        if (o->inWorld) world->removeRigidBody(o->body.get());
    objects.clear();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this))
{
    scene.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    auto& worlds = Worlds();
    for (auto it = worlds.begin(); it != worlds.end(); ++it) {
        if (it->first != &scene) continue;
        if (Attached(scene, it->second.get())) return *it->second;
        worlds.erase(it);  // left over from a scene that lived at this address before
        break;
    }
    worlds.emplace_back(&scene, std::make_unique<PhysicsWorld>(scene));
    return *worlds.back().second;
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene)
{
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
            if (rb && rb->useGravity && !o->body->isKinematicObject()) o->body->setGravity(ToBt(g));
        }
}

void PhysicsWorld::SyncTransforms()
{
    impl_->Flush();
    impl_->PushTransforms();
    impl_->world->updateAabbs();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || b < 0 || a >= PhysicsLayers::kCount || b >= PhysicsLayers::kCount) return;
    auto& m = impl_->matrix;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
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
    for (auto& o : impl_->objects)
        if (o->kind == WorldObject::Kind::Body && o->inWorld) ++n;
    return n;
}

int PhysicsWorld::ContactPairCount() const
{
    return static_cast<int>(impl_->pairs.size());
}

void PhysicsWorld::OnObjectDestroyed(Object&) {}

void PhysicsWorld::FixedStep()
{
    Impl& im = *impl_;
    im.Flush();
    im.PushTransforms();
    im.inStep = true;
    im.world->stepSimulation(Time::FixedDeltaTime(), 0);
    im.inStep = false;
    im.PullTransforms();
    im.CollectPairs();
    im.SendEvents();
}

// ---------------------------------------------------------------- structure

void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb)
{
    if (rb.BodyId() >= 0) return;
    PhysicsWorld_Access::BodyId(rb) = nextBodyId++;
    rigidbodies.emplace_back(&rb);
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody& rb)
{
    if (rb.BodyId() < 0) return;
    PhysicsWorld_Access::BodyId(rb) = -1;
    std::erase_if(rigidbodies, [&](const Ref<Rigidbody>& r) { return r.Unchecked() == &rb; });
    structureDirty = true;
}

void PhysicsWorld::Impl::RegisterCollider(Collider& c)
{
    if (c.ShapeId() >= 0) return;
    PhysicsWorld_Access::ShapeId(c) = nextColliderId++;
    colliders.emplace_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::UnregisterCollider(Collider& c)
{
    if (c.ShapeId() < 0) return;
    PhysicsWorld_Access::ShapeId(c) = -1;
    std::erase_if(colliders, [&](const Ref<Collider>& r) { return r.Unchecked() == &c; });
    structureDirty = true;
}

void PhysicsWorld::Impl::RegisterJoint(SpringJoint& j)
{
    // Joints of the past may have lived at this address: only a live entry counts.
    for (auto& r : joints)
        if (r.Get() == &j) return;
    std::erase_if(joints, [&](const Ref<SpringJoint>& r) { return r.Unchecked() == &j; });
    joints.emplace_back(&j);
}

WorldObject* PhysicsWorld::Impl::BodyObject(const Rigidbody& rb)
{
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
        std::erase_if(colliders, [](const Ref<Collider>& r) { return !r; });
        std::erase_if(rigidbodies, [](const Ref<Rigidbody>& r) { return !r; });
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
    if (spareObjects.size() >= kMaxSpareObjects) return;
    // Back to a fresh object; only the capacity of its shape list stays.
    std::vector<ShapeRec> shapes = std::move(o->shapes);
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
        bool direct = o.shapes.size() == 1 && o.shapes[0].local.getOrigin().length2() < 1e-12f &&
                      std::abs(std::abs(o.shapes[0].local.getRotation().w()) - 1) < 1e-6f;
        if (direct) {
            o.shapes[0].local.setIdentity();
            shape = o.shapes[0].shape.get();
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
    o.mask = matrix[o.layer];
    if (o.kind == WorldObject::Kind::Body) {
        Rigidbody& rb = *o.rigidbody;
        // Never add a body carrying the static flag: it would never be integrated.
        o.body->setCollisionFlags(o.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic)
            o.body->setCollisionFlags(o.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world->addRigidBody(o.body.get(), static_cast<int>(1u << o.layer), static_cast<int>(o.mask));
        o.inWorld = true;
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
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        btVector3 inertia(0, 0, 0);
        btCollisionShape* s = b.getCollisionShape();
        bool concave = s->isConcave() || (o.compound && o.compound->getNumChildShapes() == 0);
        if (o.compound)
            for (int i = 0; i < o.compound->getNumChildShapes(); ++i)
                concave = concave || o.compound->getChildShape(i)->isConcave();
        if (concave) {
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
    if (mode == CollisionDetectionMode::Discrete) {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
        return;
    }
    btVector3 mn, mx;
    b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    float smallest = std::max(1e-3f, std::min(half.x(), std::min(half.y(), half.z())));
    b.setCcdMotionThreshold(0.5f * smallest);
    b.setCcdSweptSphereRadius(0.6f * smallest);
}

void PhysicsWorld::Impl::ApplyBodySettings(WorldObject& o, const Rigidbody& rb)
{
    btRigidBody& b = *o.body;
    // Without world gravity the world's setGravity leaves the body alone.
    b.setFlags(rb.useGravity ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    ApplyKinematic(o, rb.isKinematic, std::max(rb.mass, 1e-7f));
    float linDamp = 1 - std::exp(-std::max(0.0f, rb.drag));
    float angDamp = 1 - std::exp(-std::max(0.0f, rb.angularDrag));
    b.setDamping(linDamp, angDamp);
    RigidbodyConstraints c = rb.constraints;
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
    return v * o.body->getLinearFactor();
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Impl::PushTransforms()
{
    // Colliders with objects of their own first: a body's node is consumed below.
    for (auto& op : objects) {
        WorldObject& o = *op;
        if (!o.inWorld || o.kind == WorldObject::Kind::Body) continue;
        Collider* c = o.collider.Get();
        if (!c) continue;
        Node& n = c->GetNode();
        bool follow = o.kind == WorldObject::Kind::Trigger && o.rigidbody;
        if (!follow && !n.HasChanged()) continue;
        btTransform t = SoloTransform(*c);
        o.body->setWorldTransform(t);
        o.body->setInterpolationWorldTransform(t);
        world->updateSingleAabb(o.body.get());
        if (!follow && !n.GetObject().GetComponent<Rigidbody>()) n.SetHasChanged(false);
    }
    for (auto& op : objects) {
        WorldObject& o = *op;
        if (!o.inWorld || o.kind != WorldObject::Kind::Body) continue;
        Rigidbody* rb = o.rigidbody.Get();
        if (!rb) continue;
        btRigidBody& b = *o.body;
        Node& n = rb->GetNode();
        if (o.hasMovePos || o.hasMoveRot) {
            btTransform t = b.getWorldTransform();
            if (o.hasMovePos) t.setOrigin(ToBt(o.movePos));
            if (o.hasMoveRot) t.setRotation(ToBt(o.moveRot * o.nodeToBody));
            b.setWorldTransform(t);
            // A kinematic body keeps its interpolation transform: Bullet derives its speed from the move.
            if (!b.isKinematicObject()) b.setInterpolationWorldTransform(t);
            b.activate(true);
            o.hasMovePos = o.hasMoveRot = false;
            o.moved = true;
            n.SetHasChanged(false);
        } else if (n.HasChanged()) {
            Frame f = Decompose(n.LocalToWorldMatrix());
            btTransform t = MakeTransform(f.position, f.rotation);
            b.setWorldTransform(t);
            b.setInterpolationWorldTransform(t);
            b.activate(true);
            n.SetHasChanged(false);
        }
        if (!o.force.isZero()) {
            b.applyCentralForce(o.force * b.getLinearFactor());
            b.activate(true);
            o.force.setZero();
        }
    }
}

void PhysicsWorld::Impl::PreTick(btScalar dt)
{
    for (auto& o : objects)
        if (o->inWorld && o->kind == WorldObject::Kind::Body) o->preVelocity = o->body->getLinearVelocity();
    ApplySprings(dt);
}

void PhysicsWorld::Impl::PullTransforms()
{
    for (auto& op : objects) {
        WorldObject& o = *op;
        if (!o.inWorld || o.kind != WorldObject::Kind::Body) continue;
        Rigidbody* rb = o.rigidbody.Get();
        if (!rb) continue;
        btRigidBody& b = *o.body;
        bool pull = o.moved || (!b.isKinematicObject() && b.isActive());
        o.moved = false;
        if (!pull) continue;
        const btTransform& t = b.getWorldTransform();
        Node& n = rb->GetNode();
        n.SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()) * glm::inverse(o.nodeToBody));
        n.SetHasChanged(false);
    }
}

void PhysicsWorld::Impl::CollectPairs()
{
    nextPairs.clear();
    const int count = dispatcher->getNumManifolds();
    // At most one pair per manifold: grown ahead of the manifold count, so a warm
    // world does not allocate here as its crowd shifts.
    if (nextPairs.capacity() < static_cast<size_t>(count))
        nextPairs.reserve(std::max(kMinPairCapacity, 2 * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        auto* a = static_cast<WorldObject*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<WorldObject*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        bool trigger = a->kind == WorldObject::Kind::Trigger || b->kind == WorldObject::Kind::Trigger;
        if (!trigger && !a->IsDynamic() && !b->IsDynamic()) continue;
        if (trigger && !a->HasBody() && !b->HasBody()) continue;
        int best = 0;
        for (int k = 1; k < n; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
        const btManifoldPoint& p = m->getContactPoint(best);
        auto colliderOf = [](WorldObject* o, int index) -> Collider* {
            if (o->shapes.empty()) return nullptr;
            if (o->compound && index >= 0 && index < static_cast<int>(o->shapes.size()))
                return o->shapes[static_cast<size_t>(index)].collider.Get();
            return o->shapes[0].collider.Get();
        };
        Collider* ca = colliderOf(a, p.m_index0);
        Collider* cb = colliderOf(b, p.m_index1);
        if (!ca || !cb) continue;
        ContactPair cp;
        cp.key = PairKey(a->id, b->id);
        cp.trigger = trigger;
        cp.distance = p.getDistance();
        cp.point = ToGlm(p.getPositionWorldOnB());
        glm::vec3 normalOnA = ToGlm(p.m_normalWorldOnB);  // from B towards A
        glm::vec3 va = a->kind == WorldObject::Kind::Body ? ToGlm(a->preVelocity) : glm::vec3(0.0f);
        glm::vec3 vb = b->kind == WorldObject::Kind::Body ? ToGlm(b->preVelocity) : glm::vec3(0.0f);
        Rigidbody* ra = a->rigidbody.Get();
        Rigidbody* rbb = b->rigidbody.Get();
        if (a->id > b->id) {
            std::swap(ca, cb);
            std::swap(va, vb);
            std::swap(ra, rbb);
            normalOnA = -normalOnA;
        }
        cp.colliderA = ca;
        cp.colliderB = cb;
        cp.bodyA = ra;
        cp.bodyB = rbb;
        cp.normalOnA = normalOnA;
        cp.velA = va;
        cp.velB = vb;
        nextPairs.push_back(std::move(cp));
    }
    std::sort(nextPairs.begin(), nextPairs.end(), [](const ContactPair& x, const ContactPair& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    // One entry per body pair (the deepest), kept while within the hysteresis band.
    size_t w = 0;
    for (size_t r = 0; r < nextPairs.size(); ++r) {
        if (w > 0 && nextPairs[w - 1].key == nextPairs[r].key) continue;
        const ContactPair& c = nextPairs[r];
        auto it = std::lower_bound(pairs.begin(), pairs.end(), c.key,
                                   [](const ContactPair& p, std::uint64_t k) { return p.key < k; });
        bool was = it != pairs.end() && it->key == c.key;
        if (c.distance <= 0 || (was && c.distance <= 0.02f)) {
            if (w != r) nextPairs[w] = nextPairs[r];
            ++w;
        }
    }
    nextPairs.resize(w);
}

void PhysicsWorld::Impl::Deliver(Object& target, std::uint32_t hook, const Collision* collision, Collider* other)
{
    const size_t base = receivers.size();
    for (Component* c : target.Components()) receivers.push_back(c);
    const size_t end = receivers.size();
    for (size_t i = base; i < end; ++i) {
        Component* c = receivers[i];
        if (!IsAlive(c) || !c->IsActiveAndEnabled() || !(c->GetType().hooks & hook)) continue;
        if (!IsAlive(&target)) break;
        if (collision && !IsAlive(collision->collider)) break;
        if (other && !IsAlive(other)) break;
        if (hook == HookOnCollisionEnter)
            c->OnCollisionEnter(*collision);
        else if (hook == HookOnTriggerEnter)
            c->OnTriggerEnter(*other);
        else
            c->OnTriggerExit(*other);
    }
    receivers.resize(base);
}

void PhysicsWorld::Impl::SendEvents()
{
    // Merge the sorted previous and current lists: what is only in one of them started or ended.
    events.clear();
    if (const size_t most = pairs.size() + nextPairs.size(); events.capacity() < most)
        events.reserve(std::max(kMinPairCapacity, 2 * most));
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
            if (pairs[i].trigger) {
                events.push_back(pairs[i]);
                events.back().started = false;
            }
            ++i;
        } else if (i == pairs.size() || nextPairs[j].key < pairs[i].key) {
            events.push_back(nextPairs[j]);
            events.back().started = true;
            ++j;
        } else {
            // Continuing: keep the colliders the pair started with.
            nextPairs[j].colliderA = pairs[i].colliderA;
            nextPairs[j].colliderB = pairs[i].colliderB;
            nextPairs[j].trigger = pairs[i].trigger;
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
    for (size_t k = 0; k < events.size(); ++k) {
        ContactPair& e = events[k];
        const bool started = e.started;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.colliderA.Get() : e.colliderB.Get();
            Collider* other = side == 0 ? e.colliderB.Get() : e.colliderA.Get();
            if (!self || !other) break;
            Rigidbody* selfBody = side == 0 ? e.bodyA.Get() : e.bodyB.Get();
            Object* targets[2] = {&self->GetObject(), nullptr};
            if (selfBody && &selfBody->GetObject() != targets[0]) targets[1] = &selfBody->GetObject();
            for (Object* target : targets) {
                if (!target || !IsAlive(target) || !IsAlive(other)) continue;
                if (e.trigger) {
                    Deliver(*target, started ? HookOnTriggerEnter : HookOnTriggerExit, nullptr, other);
                } else {
                    Collision col;
                    col.collider = other;
                    col.rigidbody = side == 0 ? e.bodyB.Get() : e.bodyA.Get();
                    col.gameObject = &other->GetObject();
                    col.relativeVelocity = side == 0 ? e.velB - e.velA : e.velA - e.velB;
                    col.contact.point = e.point;
                    col.contact.normal = side == 0 ? e.normalOnA : -e.normalOnA;
                    col.contact.separation = e.distance;
                    Deliver(*target, HookOnCollisionEnter, &col, nullptr);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- ray casts

namespace {

struct MultiRayCallback final : btCollisionWorld::RayResultCallback {
    RaycastHit* hits;
    int maxHits;
    int count = 0;
    std::uint32_t layerMask;
    bool hitTriggers;
    btVector3 from, to;
    float length;

    MultiRayCallback(RaycastHit* h, int m, std::uint32_t mask, bool triggers, const btVector3& f, const btVector3& t,
                     float len)
        : hits(h), maxHits(m), layerMask(mask), hitTriggers(triggers), from(f), to(t), length(len)
    {
        m_flags |=
            btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* o = static_cast<WorldObject*>(co->getUserPointer());
        if (!o) return false;
        if (!((1u << o->layer) & layerMask)) return false;
        if (!hitTriggers && !co->hasContactResponse()) return false;
        // Boxes and spheres are tested here, exactly; Bullet handles the rest.
        const btCollisionShape* shape = co->getCollisionShape();
        const int type = shape->getShapeType();
        if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
            if (o->shapes.empty()) return false;
            const btTransform& t = co->getWorldTransform();
            float fraction = 0;
            btVector3 normal;
            bool hit =
                type == BOX_SHAPE_PROXYTYPE
                    ? RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, normal)
                    : RaySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), fraction, normal);
            if (hit) const_cast<MultiRayCallback*>(this)->Add(o, o->shapes[0].collider.Get(), fraction, normal);
            return false;
        }
        return true;
    }

    bool RayBox(const btTransform& t, const btVector3& h, float& fraction, btVector3& normal) const
    {
        const btVector3 o = t.invXform(from);
        const btVector3 d = t.getBasis().transpose() * (to - from);
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        float sign = 1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = d[i] > 0 ? -1.0f : 1.0f;
            }
            tmax = std::min(tmax, t2);
        }
        if (axis < 0 || tmin > tmax || tmin < 0 || tmin > 1) return false;  // inside, behind or beyond
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        fraction = tmin;
        normal = t.getBasis() * n;
        return true;
    }

    bool RaySphere(const btVector3& c, float r, float& fraction, btVector3& normal) const
    {
        const btVector3 f = from - c, d = to - from;
        const float a = d.dot(d), b = 2 * f.dot(d), cc = f.dot(f) - r * r;
        if (cc < 0 || a <= 0) return false;  // starts inside
        const float disc = b * b - 4 * a * cc;
        if (disc < 0) return false;
        const float t = (-b - std::sqrt(disc)) / (2 * a);
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = (f + d * t) / r;
        return true;
    }

    void Add(const WorldObject* o, Collider* c, float fraction, const btVector3& n)
    {
        if (!c) return;
        const float dist = fraction * length;
        RaycastHit hit;
        hit.collider = c;
        hit.rigidbody = o->rigidbody.Get();
        hit.distance = dist;
        hit.point = ToGlm(from.lerp(to, fraction));
        hit.normal = ToGlm(n.normalized());
        for (int i = 0; i < count; ++i)
            if (hits[i].collider == c) {
                if (dist < hits[i].distance) hits[i] = hit;
                return;
            }
        if (count < maxHits) {
            hits[count++] = hit;
            return;
        }
        int far = 0;
        for (int i = 1; i < count; ++i)
            if (hits[i].distance > hits[far].distance) far = i;
        if (dist < hits[far].distance) hits[far] = hit;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        auto* o = static_cast<WorldObject*>(r.m_collisionObject->getUserPointer());
        if (!o || o->shapes.empty()) return m_closestHitFraction;
        Collider* c = o->shapes[0].collider.Get();
        if (o->compound && r.m_localShapeInfo) {
            int idx = r.m_localShapeInfo->m_triangleIndex;
            if (idx >= 0 && idx < static_cast<int>(o->shapes.size()))
                c = o->shapes[static_cast<size_t>(idx)].collider.Get();
        }
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Add(o, c, r.m_hitFraction, n);
        return m_closestHitFraction;  // unchanged: every hit is collected
    }
};

}  // namespace

int PhysicsWorld::RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int maxHits, float maxDistance,
                                  std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    if (!hits || maxHits <= 0) return 0;
    impl_->Flush();
    if (autoSyncTransforms) SyncTransforms();
    float len = std::min(maxDistance, 1e6f);
    if (!(len > 0)) return 0;
    glm::vec3 dir = glm::length(ray.direction) > 0 ? glm::normalize(ray.direction) : glm::vec3(0, 0, 1);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * len);
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    MultiRayCallback cb(hits, maxHits, layerMask, hitTriggers, from, to, len);
    impl_->world->rayTest(from, to, cb);
    std::sort(hits, hits + cb.count, [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.count;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers)
{
    return RaycastNonAlloc(ray, &hit, 1, maxDistance, layerMask, triggers) > 0;
}

// ---------------------------------------------------------------- debug view

namespace {

void Circle(std::vector<glm::vec3>& out, std::vector<glm::vec4>& colors, const btTransform& t, const btVector3& center,
            const btVector3& ax, const btVector3& ay, float r, const glm::vec4& color)
{
    constexpr int kSegments = 16;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / kSegments,
              a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
        out.push_back(ToGlm(t * (center + (ax * std::cos(a0) + ay * std::sin(a0)) * r)));
        out.push_back(ToGlm(t * (center + (ax * std::cos(a1) + ay * std::sin(a1)) * r)));
        colors.push_back(color);
        colors.push_back(color);
    }
}

}  // namespace

void PhysicsWorld::DebugLines(std::vector<glm::vec3>& out, std::vector<glm::vec4>& colors) const
{
    auto seg = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec4& c) {
        out.push_back(a);
        out.push_back(b);
        colors.push_back(c);
        colors.push_back(c);
    };
    for (auto& op : impl_->objects) {
        const WorldObject& o = *op;
        if (!o.inWorld) continue;
        glm::vec4 color = o.kind == WorldObject::Kind::Trigger  ? glm::vec4(1, 0.8f, 0.2f, 1)
                          : o.kind == WorldObject::Kind::Static ? glm::vec4(0.5f, 0.9f, 0.5f, 1)
                                                                : glm::vec4(0.4f, 0.7f, 1, 1);
        for (const ShapeRec& s : o.shapes) {
            btTransform t = o.body->getWorldTransform() * s.local;
            const btCollisionShape* sh = s.shape.get();
            if (auto* box = dynamic_cast<const btBoxShape*>(sh)) {
                btVector3 h = box->getHalfExtentsWithMargin();
                glm::vec3 c[8];
                for (int k = 0; k < 8; ++k)
                    c[k] = ToGlm(t * btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(), k & 4 ? h.z() : -h.z()));
                for (int k = 0; k < 8; ++k)
                    for (int bit = 1; bit < 8; bit <<= 1)
                        if (!(k & bit)) seg(c[k], c[k | bit], color);
            } else if (auto* cap = dynamic_cast<const btCapsuleShape*>(sh)) {
                int up = cap->getUpAxis();
                float r = cap->getRadius(), hh = cap->getHalfHeight();
                btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
                btVector3 u = axes[up], a = axes[(up + 1) % 3], b = axes[(up + 2) % 3];
                Circle(out, colors, t, u * hh, a, b, r, color);
                Circle(out, colors, t, -u * hh, a, b, r, color);
                Circle(out, colors, t, btVector3(0, 0, 0), u, a, r, color);
                for (const btVector3& side : {a, -a, b, -b})
                    seg(ToGlm(t * (side * r + u * hh)), ToGlm(t * (side * r - u * hh)), color);
            } else if (auto* sp = dynamic_cast<const btSphereShape*>(sh)) {
                float r = sp->getRadius();
                btVector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), c(0, 0, 0);
                Circle(out, colors, t, c, x, y, r, color);
                Circle(out, colors, t, c, y, z, r, color);
                Circle(out, colors, t, c, z, x, r, color);
            } else if (!s.indices.empty()) {
                for (size_t k = 0; k + 2 < s.indices.size(); k += 3)
                    for (int e = 0; e < 3; ++e)
                        seg(ToGlm(t * s.vertices[static_cast<size_t>(s.indices[k + e])]),
                            ToGlm(t * s.vertices[static_cast<size_t>(s.indices[k + (e + 1) % 3])]), color);
            }
        }
    }
    const glm::vec4 red(1, 0.2f, 0.2f, 1);
    for (const ContactPair& p : impl_->pairs) {
        const float s = 0.05f;
        seg(p.point - glm::vec3(s, 0, 0), p.point + glm::vec3(s, 0, 0), red);
        seg(p.point - glm::vec3(0, s, 0), p.point + glm::vec3(0, s, 0), red);
        seg(p.point - glm::vec3(0, 0, s), p.point + glm::vec3(0, 0, s), red);
        seg(p.point, p.point + p.normalOnA * 0.25f, red);
    }
}

}  // namespace engine
