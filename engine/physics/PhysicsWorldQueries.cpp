// PhysicsWorld, part three: queries (ray casts) and the debug view.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine {

// ---------------------------------------------------------------- ray casts

namespace {

// Gathers up to maxHits hits in the caller's array, one per collider, in no particular order. Hits
// arrive by two routes that both end in Add: boxes and spheres from needsCollision, the remaining
// shapes from Bullet through addSingleResult.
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
        // Triangles hit from behind are skipped, and convex shapes are cast with GJK.
        m_flags |=
            btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Bullet asks this for each broadphase candidate. Returning false ends Bullet's work on the
    // object, so a box or sphere hit has to be stored before returning.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* o = static_cast<WorldObject*>(co->getUserPointer());
        if (!o) return false;
        // Layer 3 tests bit 8 of the mask. The shift needs a layer from 0 to 31.
        if (!((1u << o->layer) & layerMask)) return false;
        if (!hitTriggers && !co->hasContactResponse()) return false;
        // Boxes and spheres are tested here, exactly; Bullet handles the rest.
        const btCollisionShape* shape = co->getCollisionShape();
        const int type = shape->getShapeType();
        if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
            // Add is given shapes[0] below, so an object without shapes has to leave first.
            if (o->shapes.empty()) return false;
            const btTransform& t = co->getWorldTransform();
            float fraction = 0;
            btVector3 normal;
            bool hit =
                type == BOX_SHAPE_PROXYTYPE
                    ? RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, normal)
                    : RaySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), fraction, normal);
            // Bullet declares this method const, yet the hit must be stored. The cast is valid
            // because the callback object itself is not const.
            if (hit) const_cast<MultiRayCallback*>(this)->Add(o, o->shapes[0].collider.Get(), fraction, normal);
            return false;
        }
        return true;
    }

    // Slab test in the box's own frame: the ray is inside the box where its spans between the
    // three pairs of faces overlap. With half extent 1, from x = -5 and to - from = 10, the span
    // is 0.4 to 0.6, so fraction is 0.4 and the normal is -x.
    bool RayBox(const btTransform& t, const btVector3& h, float& fraction, btVector3& normal) const
    {
        const btVector3 o = t.invXform(from);
        // A direction is only rotated, and a rotation's transpose is its inverse. It stays
        // unnormalized so that t runs from 0 at from to 1 at to.
        const btVector3 d = t.getBasis().transpose() * (to - from);
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        float sign = 1;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces: dividing would give infinity or NaN. The ray misses
            // if it lies outside them, otherwise this axis sets no limit.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            // The face entered last is the one really hit, so its axis is kept, with the sign that
            // points against the ray.
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = d[i] > 0 ? -1.0f : 1.0f;
            }
            tmax = std::min(tmax, t2);
        }
        // A ray starting at the centre of the box above has tmin = -0.1 and reports nothing. A ray
        // of zero length never sets axis.
        if (axis < 0 || tmin > tmax || tmin < 0 || tmin > 1) return false;  // inside, behind or beyond
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        fraction = tmin;
        normal = t.getBasis() * n;
        return true;
    }

    // Solves |f + d * t| = r for t. With the centre at 0, r = 1, from x = -5 and d = 10: a = 100,
    // b = -100, cc = 24, disc = 400, so t = (100 - 20) / 200 = 0.4.
    bool RaySphere(const btVector3& c, float r, float& fraction, btVector3& normal) const
    {
        const btVector3 f = from - c, d = to - from;
        const float a = d.dot(d), b = 2 * f.dot(d), cc = f.dot(f) - r * r;
        // The test on a also keeps a ray of zero length from dividing by zero below.
        if (cc < 0 || a <= 0) return false;  // starts inside
        const float disc = b * b - 4 * a * cc;
        if (disc < 0) return false;
        // The smaller root is where the ray enters; the larger one is where it leaves.
        const float t = (-b - std::sqrt(disc)) / (2 * a);
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = (f + d * t) / r;
        return true;
    }

    void Add(const WorldObject* o, Collider* c, float fraction, const btVector3& n)
    {
        if (!c) return;
        // Holds because to lies exactly length away from from.
        const float dist = fraction * length;
        RaycastHit hit;
        hit.collider = c;
        hit.rigidbody = o->rigidbody.Get();
        hit.distance = dist;
        hit.point = ToGlm(from.lerp(to, fraction));
        hit.normal = ToGlm(n.normalized());
        // A collider can be reported more than once, for example by several triangles of a mesh.
        // It keeps one slot, with its nearest hit.
        for (int i = 0; i < count; ++i)
            if (hits[i].collider == c) {
                if (dist < hits[i].distance) hits[i] = hit;
                return;
            }
        if (count < maxHits) {
            hits[count++] = hit;
            return;
        }
        // The array is full: the farthest hit gives way to a nearer one, so the nearest maxHits
        // colliders remain whatever order Bullet reports them in. With two slots at 4 and 9, a hit
        // at 6 replaces the 9 and a hit at 12 is dropped.
        int far = 0;
        for (int i = 1; i < count; ++i)
            if (hits[i].distance > hits[far].distance) far = i;
        if (dist < hits[far].distance) hits[far] = hit;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        auto* o = static_cast<WorldObject*>(r.m_collisionObject->getUserPointer());
        // A rejected hit returns the same fraction as an accepted one, so it does not shorten the
        // ray either.
        if (!o || o->shapes.empty()) return m_closestHitFraction;
        Collider* c = o->shapes[0].collider.Get();
        // The index Bullet reports is used as the position in shapes. Without a usable index the
        // first shape's collider stands for the object.
        if (o->compound && r.m_localShapeInfo) {
            int idx = r.m_localShapeInfo->m_triangleIndex;
            if (idx >= 0 && idx < static_cast<int>(o->shapes.size()))
                c = o->shapes[static_cast<size_t>(idx)].collider.Get();
        }
        m_collisionObject = r.m_collisionObject;
        // Bullet may give the normal in the object's frame; Add expects world space.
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
    // Add relies on at least one slot: with none it would read hits[0] when looking for the
    // farthest.
    if (!hits || maxHits <= 0) return 0;
    // Pending changes go in first, so the ray meets the world as it now stands.
    impl_->Flush();
    if (autoSyncTransforms) SyncTransforms();
    // The cap keeps an infinite maxDistance from producing an end point of infinities and NaNs.
    float len = std::min(maxDistance, 1e6f);
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(len > 0)) return 0;
    // Normalizing a zero direction would give NaN, so +Z is used instead.
    glm::vec3 dir = glm::length(ray.direction) > 0 ? glm::normalize(ray.direction) : glm::vec3(0, 0, 1);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * len);
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    MultiRayCallback cb(hits, maxHits, layerMask, hitTriggers, from, to, len);
    impl_->world->rayTest(from, to, cb);
    // Only the first count entries were written; the rest of the caller's array stays untouched.
    std::sort(hits, hits + cb.count, [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.count;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers)
{
    // With a single slot, Add keeps just the nearest hit. On a miss, hit is left as it was.
    return RaycastNonAlloc(ray, &hit, 1, maxDistance, layerMask, triggers) > 0;
}

// ---------------------------------------------------------------- debug view

namespace {

// Appends a closed ring as 16 separate segments, 32 points with 32 colours. The centre and axes
// are in the space of t; ax and ay must be perpendicular unit vectors for the ring to be round.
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

// Appends without clearing. Each pair of points is one line and each point has its own colour, so
// both vectors must start at equal length to stay matched.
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
                // Bits 0, 1 and 2 of k choose the sign of x, y and z: corner 5 is (+x, -y, +z).
                for (int k = 0; k < 8; ++k)
                    c[k] = ToGlm(t * btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(), k & 4 ? h.z() : -h.z()));
                // Corners joined by an edge differ in one bit. Drawing only from the end where
                // that bit is clear gives each of the 12 edges once.
                for (int k = 0; k < 8; ++k)
                    for (int bit = 1; bit < 8; bit <<= 1)
                        if (!(k & bit)) seg(c[k], c[k | bit], color);
            } else if (auto* cap = dynamic_cast<const btCapsuleShape*>(sh)) {
                int up = cap->getUpAxis();
                // The half height covers the straight part alone, so the end rings sit where the
                // round caps begin.
                float r = cap->getRadius(), hh = cap->getHalfHeight();
                btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
                // The other two axes follow in cyclic order: for up = 1, u is Y, a is Z and b is
                // X.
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
                // An incomplete last triangle is left out. The modulo closes each triangle: edges
                // 0-1, 1-2 and 2-0.
                for (size_t k = 0; k + 2 < s.indices.size(); k += 3)
                    for (int e = 0; e < 3; ++e)
                        seg(ToGlm(t * s.vertices[static_cast<size_t>(s.indices[k + e])]),
                            ToGlm(t * s.vertices[static_cast<size_t>(s.indices[k + (e + 1) % 3])]), color);
            }
        }
    }
    const glm::vec4 red(1, 0.2f, 0.2f, 1);
    // Each contact is a cross 0.1 wide with a 0.25 line along the normal, towards collider A.
    for (const ContactPair& p : impl_->pairs) {
        const float s = 0.05f;
        seg(p.point - glm::vec3(s, 0, 0), p.point + glm::vec3(s, 0, 0), red);
        seg(p.point - glm::vec3(0, s, 0), p.point + glm::vec3(0, s, 0), red);
        seg(p.point - glm::vec3(0, 0, s), p.point + glm::vec3(0, 0, s), red);
        seg(p.point, p.point + p.normalOnA * 0.25f, red);
    }
}

}  // namespace engine
