/*
 * Pulls two bodies, or a body and a world point, together like a rope once their anchors are too
 * far apart. Enabling a joint registers it with the world, and ApplySprings goes through the
 * world's joint list, resolves both anchors and applies impulses directly to the Bullet bodies.
 * CurrentDistance uses the same anchor lookup, so it agrees with what the spring acts on. Joint
 * memory is recycled through a free list shared by all joints and guarded by a mutex.
 */
#include "engine/physics/SpringJoint.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"
#include "engine/reflect/Fields.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TF_POISON(p, n) ((void)(p), (void)(n))
#define TF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

ENGINE_REGISTER_COMPONENT(SpringJoint)

namespace {

// Freed joint blocks, linked through their first bytes. The head is a static, so
// the kept blocks stay reachable until the process ends.
struct FreeBlock {
    FreeBlock* next;
};
// A freed block holds the list link in its own bytes, so it must be at least that large.
static_assert(sizeof(SpringJoint) >= sizeof(FreeBlock));
FreeBlock* g_freeBlocks = nullptr;
std::mutex g_freeMutex;

struct Anchors {
    btVector3 a, b;
    WorldObject* oa = nullptr;
    WorldObject* ob = nullptr;
};

// NodeFrame carries no scale, so the anchor is scaled first: (1, 0, 0) at scale 2, in an unrotated
// frame at (5, 0, 0), lands on (7, 0, 0).
btVector3 AnchorOf(const WorldObject& o, const glm::vec3& local)
{
    return NodeFrame(o) * ToBt(local * o.scale);
}

// On false, `out` may be half filled and must not be used. On true, a null `ob` means the second
// anchor is a fixed world point.
bool Resolve(PhysicsWorld::Impl& w, const SpringJoint& j, Anchors& out)
{
    Rigidbody* own = j.GetComponent<Rigidbody>();
    out.oa = own ? w.BodyObject(*own) : nullptr;
    if (!out.oa || !out.oa->inWorld) return false;
    out.a = AnchorOf(*out.oa, j.anchor);
    Rigidbody* other = j.connectedBody.Get();
    if (other) {
        out.ob = w.BodyObject(*other);
        if (!out.ob || !out.ob->inWorld) return false;
        out.b = AnchorOf(*out.ob, j.connectedAnchor);
    } else {
        out.b = ToBt(j.connectedAnchor);  // anchored to the world
    }
    return true;
}

// Speed gained along n at offset r per unit of impulse along n, which must have unit length. A
// free body of mass 2 pulled through its centre gives 0.5, since r x n is zero; an off-centre pull
// adds the rotational share.
float InverseMassAlong(const btRigidBody& b, const btVector3& r, const btVector3& n)
{
    if (b.isStaticOrKinematicObject()) return 0;
    btVector3 lf = b.getLinearFactor();
    float lin = b.getInvMass() * (lf.x() * n.x() * n.x() + lf.y() * n.y() * n.y() + lf.z() * n.z() * n.z());
    btVector3 rn = r.cross(n);
    btVector3 w = (b.getInvInertiaTensorWorld() * rn) * b.getAngularFactor();
    return lin + rn.dot(w);
}

}  // namespace

void* SpringJoint::operator new(std::size_t size)
{
    if (size == sizeof(SpringJoint)) {
        std::lock_guard lock(g_freeMutex);
        if (FreeBlock* b = g_freeBlocks) {
            // The whole block must be writable again before the constructor runs on it.
            TF_UNPOISON(b, sizeof(SpringJoint));
            g_freeBlocks = b->next;
            return b;
        }
    }
    return ::operator new(size);
}

void SpringJoint::operator delete(void* p, std::size_t size) noexcept
{
    if (!p) return;
    if (size != sizeof(SpringJoint)) {
        ::operator delete(p);
        return;
    }
    // Held until the block is poisoned, so no other thread can take it from the list halfway
    // through.
    std::lock_guard lock(g_freeMutex);
    g_freeBlocks = ::new (p) FreeBlock{g_freeBlocks};
    // A kept block reads as freed memory to the address sanitizer, all but its link
    // (the leak checker follows the list only through readable words).
    TF_POISON(static_cast<char*>(p) + sizeof(FreeBlock), sizeof(SpringJoint) - sizeof(FreeBlock));
}

float SpringJoint::CurrentDistance() const
{
    Scene* s = GetScene();
    PhysicsWorld* w = s ? PhysicsWorld::Find(*s) : nullptr;
    Anchors an;
    if (w && Resolve(w->GetImpl(), *this, an)) return (an.b - an.a).length();
    // Without both bodies in the world, the distance comes from the nodes instead.
    glm::vec3 a = GetNode().TransformPoint(anchor);
    glm::vec3 b = connectedBody ? connectedBody->GetNode().TransformPoint(connectedAnchor) : connectedAnchor;
    return glm::length(b - a);
}

void SpringJoint::OnEnable()
{
    if (Scene* s = GetScene()) PhysicsWorld::Of(*s).GetImpl().RegisterJoint(*this);
}

void SpringJoint::OnDisable()
{
    if (Scene* s = GetScene())
        if (PhysicsWorld* w = PhysicsWorld::Find(*s))
            std::erase_if(w->GetImpl().joints, [&](const Ref<SpringJoint>& r) { return r.Unchecked() == this; });
}

void PhysicsWorld::Impl::ApplySprings(btScalar dt)
{
    for (const Ref<SpringJoint>& ref : joints) {
        SpringJoint* j = ref.Get();
        if (!j || !j->IsActiveAndEnabled()) continue;
        Anchors an;
        if (!Resolve(*this, *j, an)) continue;
        btVector3 delta = an.b - an.a;
        float d = delta.length();
        // The second test keeps the division below away from zero when maxDistance is 0 and the
        // anchors coincide.
        if (d <= j->maxDistance || d < 1e-6f) continue;  // slack
        btVector3 n = delta / d;
        // With maxDistance 2 and tolerance 0.025, a distance of 3 stretches the spring by 0.975;
        // at 2.01 the stretch is 0 and only the damper acts.
        float x = std::max(0.0f, d - (j->maxDistance + j->tolerance));
        btRigidBody& A = *an.oa->body;
        btVector3 rA = an.a - A.getCenterOfMassPosition();
        btVector3 vA = A.getVelocityInLocalPoint(rA);
        float invM = InverseMassAlong(A, rA, n);
        btVector3 rB(0, 0, 0), vB(0, 0, 0);
        btRigidBody* B = an.ob ? an.ob->body.get() : nullptr;
        if (B) {
            rB = an.b - B->getCenterOfMassPosition();
            vB = B->getVelocityInLocalPoint(rB);
            invM += InverseMassAlong(*B, rB, n);
        }
        // Neither side can move along the rope, and meff would divide by zero.
        if (invM <= 0) continue;
        const float meff = 1 / invM;
        const float k = std::max(0.0f, j->spring), c = std::max(0.0f, j->damper);
        const float v = (vB - vA).dot(n);  // separation speed
        // Backward Euler along the rope: stable for stiff springs.
        const float vn = (v - dt * k * x / meff) / (1 + dt * (c + dt * k) / meff);
        // With meff 1, k 10, c 0.2, dt 0.02, x 1 and v 0, vn is -0.2 / 1.008, so the impulse is
        // about 0.198.
        const float impulse = meff * (v - vn);
        if (impulse <= 0) continue;  // a rope only pulls
        A.activate(true);
        A.applyImpulse(n * impulse, rA);
        if (B) {
            B->activate(true);
            // Equal and opposite to A's impulse, so the pair's total momentum is kept when both
            // are dynamic.
            B->applyImpulse(-n * impulse, rB);
        }
    }
}

}  // namespace engine
