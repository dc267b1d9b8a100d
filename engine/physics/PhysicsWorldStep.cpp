// PhysicsWorld, part two: the fixed step (moved transforms pushed, one Bullet step,
// body transforms pulled back) and the contact and trigger events derived from it.
#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

namespace {

/// World transform of a collider that has an object of its own.
btTransform SoloTransform(Collider& c)
{
    const glm::mat4& m = c.GetNode().LocalToWorldMatrix();
    Frame f = Decompose(m);
    // The centre goes through the whole matrix, so node scale moves it too: at x = 10 with scale
    // 2, a centre of x = 1 lands at 12. A mesh collider takes the node's position alone.
    glm::vec3 origin = dynamic_cast<MeshCollider*>(&c) ? f.position : glm::vec3(m * glm::vec4(c.center, 1.0f));
    return MakeTransform(origin, f.rotation);
}

/// The collider of a contact's side (a compound's child by index), or nullptr.
Collider* ColliderOf(const WorldObject& o, int index)
{
    if (o.shapes.empty()) return nullptr;
    if (o.compound && index >= 0 && index < static_cast<int>(o.shapes.size()))
        return o.shapes[static_cast<size_t>(index)].collider.Get();
    return o.shapes[0].collider.Get();
}

// The same key for either order, with the smaller id in the high half: (7, 3) and (3, 7) both give
// 3 << 32 | 7. The cast to 32 bits first keeps a negative id from spreading into the other half.
std::uint64_t PairKey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
           static_cast<std::uint32_t>(std::max(a, b));
}

}  // namespace

// ---------------------------------------------------------------- stepping

void PhysicsWorld::SyncTransforms()
{
    // Objects still pending have to be built before their transforms can be pushed.
    impl_->Flush();
    impl_->PushTransforms();
    // PushTransforms refreshes the bounds of colliders with their own objects but not those of
    // bodies. Without this, a query would look for moved bodies at their old bounds.
    impl_->world->updateAabbs();
}

void PhysicsWorld::FixedStep()
{
    Impl& im = *impl_;
    im.Flush();
    im.PushTransforms();
    im.inStep = true;
    // Zero substeps makes Bullet advance once by exactly this time, with no splitting and no
    // interpolation.
    im.world->stepSimulation(Time::FixedDeltaTime(), 0);
    im.inStep = false;
    // Nodes are updated before the events go out, so handlers see positions from after the step.
    // inStep is already false by then.
    im.PullTransforms();
    im.CollectPairs();
    im.SendEvents();
}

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
            btTransform t = NodeFrame(o);
            if (o.hasMovePos) t.setOrigin(ToBt(o.movePos));
            if (o.hasMoveRot) t.setRotation(ToBt(o.moveRot * o.nodeToBody));
            t = BodyTransform(o, t);
            b.setWorldTransform(t);
            // A kinematic body keeps its interpolation transform: Bullet derives its speed from the move.
            if (!b.isKinematicObject()) b.setInterpolationWorldTransform(t);
            b.activate(true);
            o.hasMovePos = o.hasMoveRot = false;
            o.moved = true;
            n.SetHasChanged(false);
        } else if (n.HasChanged()) {
            Frame f = Decompose(n.LocalToWorldMatrix());
            btTransform t = BodyTransform(o, MakeTransform(f.position, f.rotation));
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
    // Saved before the solver changes the velocities, so that CollectPairs can report the speed of
    // impact and not what was left after it.
    for (auto& o : objects)
        if (o->inWorld && o->kind == WorldObject::Kind::Body) o->preVelocity = o->body->getLinearVelocity();
    ApplySprings(dt);
}

void PhysicsWorld::Impl::PullTransforms()
{
    for (auto& op : objects) {
        WorldObject& o = *op;
        if (!o.inWorld || o.kind != WorldObject::Kind::Body) continue;
        // Bodies asleep or kinematic and not moved are passed over on the Bullet
        // body's own flags, before their component and node are touched.
        const btRigidBody& b = *o.body;
        if (!o.moved && (b.isKinematicObject() || !b.isActive())) continue;
        Rigidbody* rb = o.rigidbody.Get();
        if (!rb) continue;
        o.moved = false;
        const btTransform t = NodeFrame(o);
        Node& n = rb->GetNode();
        n.SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()) * glm::inverse(o.nodeToBody));
        n.SetHasChanged(false);
    }
}

void PhysicsWorld::Impl::CollectPairs()
{
    candidates.clear();
    const int count = dispatcher->getNumManifolds();
    // At most one candidate and one pair per manifold: grown ahead of the manifold
    // count, so a warm world does not allocate here as its crowd shifts.
    if (candidates.capacity() < static_cast<size_t>(count))
        candidates.reserve(std::max(kMinPairCapacity, 2 * static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        // Two solid sides neither of which is dynamic (a standing kinematic enemy on
        // the ground, its manifold kept from before it stood): no pair, told on the
        // Bullet objects' flags alone (only a trigger's object has no contact response).
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && o0->hasContactResponse() &&
            o1->hasContactResponse())
            continue;
        auto* a = static_cast<WorldObject*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<WorldObject*>(m->getBody1()->getUserPointer());
        if (!a || !b || a->shapes.empty() || b->shapes.empty()) continue;
        bool trigger = a->kind == WorldObject::Kind::Trigger || b->kind == WorldObject::Kind::Trigger;
        if (!trigger && !a->IsDynamic() && !b->IsDynamic()) continue;
        if (trigger && !a->HasBody() && !b->HasBody()) continue;
        int best = 0;
        for (int k = 1; k < n; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
        const btManifoldPoint& p = m->getContactPoint(best);
        if (!ColliderOf(*a, p.m_index0) || !ColliderOf(*b, p.m_index1)) continue;
        candidates.push_back({PairKey(a->id, b->id), m->getContactPoint(best).getDistance(), i, best});
    }
    // Deepest first within a pair of bodies (several manifolds: a compound's children).
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });

    // Diff by key against the last step's pairs (both sorted): a pair starts at
    // distance <= 0 and lasts while within the hysteresis band; a continuing pair
    // keeps the colliders it started with, its contact refreshed.
    nextPairs.clear();
    events.clear();
    // The lists are sized at structure changes (FlushStructure); they grow here only
    // when more pairs touch than that room holds.
    size_t i = 0;
    for (size_t r = 0; r < candidates.size(); ++r) {
        const Candidate& c = candidates[r];
        if (r > 0 && candidates[r - 1].key == c.key) continue;
        for (; i < pairs.size() && pairs[i].key < c.key; ++i)
            if (pairs[i].trigger) {
                events.push_back(pairs[i]);
                events.back().started = false;
            }
        const bool was = i < pairs.size() && pairs[i].key == c.key;
        if (was) {
            if (c.distance <= 0.02f) {
                nextPairs.push_back(pairs[i]);
                FillPair(nextPairs.back(), c, true);
            } else if (pairs[i].trigger) {
                events.push_back(pairs[i]);
                events.back().started = false;
            }
            ++i;
        } else if (c.distance <= 0) {
            ContactPair cp;
            FillPair(cp, c, false);
            cp.started = true;
            nextPairs.push_back(cp);
            events.push_back(std::move(cp));
        }
    }
    for (; i < pairs.size(); ++i)
        if (pairs[i].trigger) {
            events.push_back(pairs[i]);
            events.back().started = false;
        }
    pairs.swap(nextPairs);
}

void PhysicsWorld::Impl::FillPair(ContactPair& cp, const Candidate& c, bool contactOnly)
{
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(c.manifold);
    auto* a = static_cast<WorldObject*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<WorldObject*>(m->getBody1()->getUserPointer());
    const btManifoldPoint& p = m->getContactPoint(c.point);
    cp.key = c.key;
    cp.distance = p.getDistance();
    cp.point = ToGlm(p.getPositionWorldOnB());
    glm::vec3 normalOnA = ToGlm(p.m_normalWorldOnB);  // from B towards A
    glm::vec3 va = a->kind == WorldObject::Kind::Body ? ToGlm(a->preVelocity) : glm::vec3(0.0f);
    glm::vec3 vb = b->kind == WorldObject::Kind::Body ? ToGlm(b->preVelocity) : glm::vec3(0.0f);
    const bool swap = a->id > b->id;
    cp.normalOnA = swap ? -normalOnA : normalOnA;
    cp.velA = swap ? vb : va;
    cp.velB = swap ? va : vb;
    if (contactOnly) return;
    Collider* ca = ColliderOf(*a, p.m_index0);
    Collider* cb = ColliderOf(*b, p.m_index1);
    Rigidbody* ra = a->rigidbody.Get();
    Rigidbody* rbb = b->rigidbody.Get();
    if (swap) {
        std::swap(ca, cb);
        std::swap(ra, rbb);
    }
    cp.trigger = a->kind == WorldObject::Kind::Trigger || b->kind == WorldObject::Kind::Trigger;
    cp.colliderA = ca;
    cp.colliderB = cb;
    cp.bodyA = ra;
    cp.bodyB = rbb;
}

void PhysicsWorld::Impl::Deliver(Object& target, std::uint32_t hook, const Collision* collision, Collider* other)
{
    // receivers serves as a stack: a handler that causes another delivery adds above this range,
    // and that call trims back to its own base. Copying the components first also lets handlers
    // add or remove some without upsetting the loop.
    const size_t base = receivers.size();
    for (Component* c : target.Components()) receivers.push_back(c);
    const size_t end = receivers.size();
    for (size_t i = base; i < end; ++i) {
        // Read by index, since a nested delivery can reallocate the vector.
        Component* c = receivers[i];
        // Any earlier handler may have destroyed this component, the target or the other collider,
        // so all are checked again before each call. The loop is left by break, not return, so
        // that receivers is still trimmed.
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

}  // namespace engine
