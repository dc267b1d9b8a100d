/*
 * Each LateUpdate undoes the previous frame's switches and then rebuilds the list from one fresh
 * ray, so a blocker that stays in the way is restored and switched again within the same call.
 * Setup supplies both ends of the ray.
 */
#include "game/characters/TransparencyChecker.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Ray.h"

ENGINE_REGISTER_COMPONENT(TransparencyChecker)

void TransparencyChecker::Setup(engine::Component* p, engine::Camera* camera)
{
    player = p;
    cam = camera;
}

void TransparencyChecker::Awake()
{
    currentTransparent_.reserve(hits_.size());
}

void TransparencyChecker::LateUpdate()
{
    // Kept as refs and resolved again here, since an object may have been destroyed after last
    // frame's pass.
    for (const engine::Ref<Transparentable>& t : currentTransparent_)
        if (Transparentable* live = t.Get()) live->SetTransparent(false);
    // Restoring comes before the early returns below, so losing the player or the camera leaves
    // nothing see-through.
    currentTransparent_.clear();

    const engine::Component* p = player.Get();
    const engine::Camera* c = cam.Get();
    if (!p || !c || !GetScene()) return;
    const glm::vec3 from = c->GetNode().Position();
    const glm::vec3 delta = p->GetNode().Position() - from;
    const float length = glm::length(delta);
    // Guards the division below when both positions coincide.
    if (length <= 1e-6f) return;
    engine::Ray ray{from, delta / length};
    // The distance limit stops the ray at the player: with 12 units between them, a wall 15 units
    // away is not touched.
    const int n = engine::PhysicsWorld::Of(*GetScene())
                      .RaycastNonAlloc(ray, hits_.data(), static_cast<int>(hits_.size()), length);
    for (int i = 0; i < n; ++i) {
        const engine::Collider* hit = hits_[static_cast<size_t>(i)].collider;
        if (!hit) continue;
        if (Transparentable* t = hit->GetObject().GetComponent<Transparentable>()) {
            currentTransparent_.push_back(t);
            t->SetTransparent(true);
        }
    }
}
