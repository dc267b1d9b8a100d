/*
 * Takes a destructible obstacle from its first hit to its removal. OnCollisionEnter turns contacts
 * into damage, TakeDamages subtracts it and shows the hit, and once the hit points are used up the
 * Collapse routine sinks the node frame by frame, fires onBreak and destroys the object. Update
 * only runs down the shake and flash timers. Awake must come first: it fills the renderer list
 * read by the collider, the flash and the height measurement, and the child list moved by the
 * shake.
 */
#include "game/characters/Building.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/AI.h"
#include "game/characters/Player.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/vibration/VibrationManager.h"

ENGINE_REGISTER_COMPONENT(Building)

namespace {

const BuildingDef& Tuning(const Building& building)
{
    // Static, so the returned reference stays valid after the call when there is no CoreDef.
    static const BuildingDef fallback;
    const CoreDef* def = building.CoreDef();
    return def ? def->buildings : fallback;
}

}  // namespace

void Building::Awake()
{
    currentHp_ = initHp;

    // A list holding only null references counts as empty too; one live entry keeps the authored
    // list as it is.
    bool anyRenderer = false;
    for (const auto& r : meshRenderers) anyRenderer = anyRenderer || r;
    if (!anyRenderer) {
        std::vector<engine::MeshRenderer*> found;
        GetComponentsInChildren(found);
        meshRenderers.assign(found.begin(), found.end());
    }

    // Must follow the renderer search, because AddCollider merges the meshes of meshRenderers.
    if (!collider) AddCollider();
    if (!deathZone) deathZone = GetObject().AddComponent<DeathZone>();

    for (engine::Node* child : GetNode().Children())
        if (child) shakeParts_.push_back({child, child->LocalPosition()});
}

void Building::StartHitFeedback(float damages)
{
    if (hitShakeDuration > 0 && hitShakeAmplitude > 0) {
        // During a running shake the children are displaced; taking their positions as rest then
        // would let the building drift with each hit.
        if (shakeLeft_ <= 0)  // at rest: take the rest positions again (the parts may have been moved)
            for (ShakePart& part : shakeParts_)
                if (engine::Node* n = part.node.Get()) part.rest = n->LocalPosition();
        shakeLeft_ = hitShakeDuration;
        // Damage 0 gives half the amplitude, 10 the full amplitude, and 20 or more the cap of 1.5
        // times.
        shakeSize_ = hitShakeAmplitude * std::clamp(0.5f + std::abs(damages) / 20.0f, 0.5f, 1.5f);
    }
    if (hitFlashDuration > 0) {
        flashLeft_ = hitFlashDuration;
        ApplyFlash(1.0f);
    }
}

void Building::ApplyShake(float k)
{
    // Two incommensurate wobbles across the ground plane and a smaller one up,
    // fading with the square of the time left.
    const float t = shakeLeft_;
    // k is the share of time left, so halfway through (k = 0.5) the jitter is down to a quarter.
    const float size = shakeSize_ * k * k;
    const glm::vec3 offset(std::sin(t * 97.0f) * size, std::sin(t * 61.0f + 1.3f) * size * 0.3f,
                           std::cos(t * 83.0f + 0.7f) * size);
    for (const ShakePart& part : shakeParts_)
        if (engine::Node* n = part.node.Get()) n->SetLocalPosition(k > 0 ? part.rest + offset : part.rest);
}

void Building::ApplyFlash(float k)
{
    const glm::vec4 add = k > 0 ? hitFlashColor * k : glm::vec4(0.0f);
    for (const auto& ref : meshRenderers)
        if (engine::MeshRenderer* r = ref.Get()) r->colorAdd = add;
}

void Building::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (shakeLeft_ > 0) {
        // Clamped so the last step lands on exactly 0: with 0.01 s left and a 0.016 s frame, this
        // pass calls ApplyShake(0), which writes the rest positions, and later frames skip the
        // block.
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
        ApplyShake(hitShakeDuration > 0 ? shakeLeft_ / hitShakeDuration : 0.0f);
    }
    if (flashLeft_ > 0) {
        flashLeft_ = std::max(0.0f, flashLeft_ - dt);
        ApplyFlash(hitFlashDuration > 0 ? flashLeft_ / hitFlashDuration : 0.0f);
    }
}

void Building::AddCollider()
{
    engine::MeshCollider* added = GetObject().AddComponent<engine::MeshCollider>();
    collider = added;
    if (GetComponent<engine::MeshFilter>()) return;  // the collider takes the object's own mesh

    // The meshes lie on children: collide with all of them, in the building's space.
    const glm::mat4 toLocal = GetNode().WorldToLocalMatrix();
    std::vector<engine::MeshMerge::Entry> entries;
    for (const auto& ref : meshRenderers) {
        engine::MeshRenderer* r = ref.Get();
        engine::MeshFilter* filter = r ? r->GetComponent<engine::MeshFilter>() : nullptr;
        const engine::Mesh* mesh = filter ? filter->SharedMesh().get() : nullptr;
        if (!mesh) continue;
        // Takes each mesh from its renderer's space through world space into the building's, so
        // child offsets and rotations survive the merge.
        entries.push_back({mesh, -1, toLocal * r->GetNode().LocalToWorldMatrix()});
    }
    if (entries.empty()) return;
    added->sharedMesh = std::make_shared<const engine::Mesh>(engine::MeshMerge::Combine(entries));
    added->Refresh();
}

void Building::OnCollisionEnter(const engine::Collision& collision)
{
    if (currentHp_ <= 0 || !engine::IsAlive(collision.gameObject)) return;
    const BuildingDef& def = Tuning(*this);

    // TakeDamages runs effects and may start the collapse, so both the building and the other
    // object are tested again before the player check. An AI that sits under a Player passes both
    // checks and deals both damages.
    engine::Ref<Building> self(this);
    if (collision.gameObject->GetComponent<AI>()) {
        TakeDamages(glm::length(collision.relativeVelocity) * def.aiHitDamagesPerSpeed, collision.contact.point);
        if (!self || !engine::IsAlive(collision.gameObject)) return;
    }
    if (collision.gameObject->GetComponentInParent<Player>()) {
        // With 30 hit points left this deals 31 and leaves -1, enough to start the collapse
        // whatever the definitions say.
        const float damages = destroyOnPlayerTouch ? currentHp_ + 1 : def.playerHitDamages;
        TakeDamages(damages, collision.contact.point);
    }
}

void Building::TakeDamages(float damages, glm::vec3 from)
{
    currentHp_ -= damages;
    StartHitFeedback(damages);

    engine::Ref<Building> self(this);
    engine::Node* parent = GetNode().Parent();
    if (Varn::Toolkit::FX* instance = Varn::Toolkit::FX::TryPlayInstance(hitFx.Get(), &GetNode(), parent)) {
        instance->GetNode().SetPosition(from);
        if (auto* particles = instance->GetComponentInChildren<engine::ParticleSystem>(true)) {
            // The authored bursts are silenced; one due at time 0 already went out when
            // the copy started playing, so the copy is cleared before the hit's own share.
            for (engine::ParticleBurst& burst : particles->bursts) burst.count = 0;
            particles->Clear();
            // The fraction is dropped: 1.5 particles per damage and 5 damage give 7.
            particles->Emit(static_cast<int>(std::trunc(Tuning(*this).hitFxPerDamages * damages)));
        }
    }
    if (!self) return;

    if (currentHp_ <= 0 && !collapsing_) {
        // Set before the routine starts, so a hit that arrives while it runs cannot start a second
        // one.
        collapsing_ = true;
        StartRoutine(Collapse());
    }
}

float Building::GetTotaltHeight() const
{
    const glm::vec3 origin = GetNode().Position();
    // Starts as a point at the building's position, so without renderers the height is 0. Meshes
    // spanning y 2 to 6 over a building at y 0 measure 6, not 4.
    engine::Bounds box{origin, origin};
    for (const auto& ref : meshRenderers) {
        if (engine::MeshRenderer* r = ref.Get()) {
            const engine::Bounds b = r->GetBounds();
            box.Encapsulate(b.min);
            box.Encapsulate(b.max);
        }
    }
    return box.Size().y;
}

void Building::ReplaceWith(const Building& replacement)
{
    Building* placed = engine::Instantiate(&replacement, GetNode().Parent());
    // If the copy fails, the old building stays in place.
    if (!placed) return;
    placed->GetNode().SetPositionAndRotation(GetNode().Position(), GetNode().Rotation());
    engine::Destroy(&GetObject());
}

engine::Routine Building::Collapse()
{
    engine::Node* parent = GetNode().Parent();
    // Held as a Ref because it is used again only after the sinking, frames later, when the effect
    // may be gone.
    engine::Ref<Varn::Toolkit::FX> destroyInstance(
        Varn::Toolkit::FX::TryPlayInstance(Tuning(*this).destroyFx.Get(), &GetNode(), parent));

    if (engine::Object* tmpl = destroyedObject.Get()) {
        // Placed straight under the building's parent in the building's pose (the
        // template's local pose taken from the building's frame); taken from its pool
        // when the template is pooled (a copy comes back with the run's clean-up).
        const engine::Node& self = GetNode();
        const engine::Node& from = tmpl->GetNode();
        // For an unrotated building at (10, 0, 0) with scale 2, a template at (1, 0, 0) is placed
        // at (12, 0, 0).
        const glm::vec3 position =
            self.LocalPosition() + self.LocalRotation() * (self.LocalScale() * from.LocalPosition());
        const glm::quat rotation = self.LocalRotation() * from.LocalRotation();
        if (engine::Node* rubble = Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(
                &tmpl->GetNode(), parent, position, rotation, tmpl->ActiveSelf()))
            rubble->SetLocalScale(self.LocalScale() * from.LocalScale());
    }

    // Measured once before sinking, since the bounds move down with the building.
    float remainingHeight = GetTotaltHeight();
    float speed = 0;
    // At least one frame, so a building that measures nothing still gives its pulse.
    do {
        const float dt = engine::Time::DeltaTime();
        // Uses the speed from the previous frame, so the first step is 0. With a fall acceleration
        // of -10 and 0.1 s frames the steps are 0, -0.1 and -0.2, and a height of 0.25 is used up
        // in the third frame.
        const float step = speed * dt;
        engine::Node& node = GetNode();
        node.SetPosition(node.Position() + node.Rotation() * glm::vec3(0, step, 0));
        speed += engine::PhysicsWorld::Of(*GetScene()).Gravity().y * Tuning(*this).fallGravityMultiplier * dt;
        remainingHeight -= std::abs(step);
        Varn::Toolkit::Vibration::VibrationManager::Vibrate(Varn::Toolkit::Vibration::VibrationManager::SMALL);
        co_await engine::EndOfFrame{};
    } while (remainingHeight > 0);

    if (Varn::Toolkit::FX* instance = destroyInstance.Get()) {
        // A kept list: collapses do not allocate once one has run.
        static std::vector<engine::ParticleSystem*> systems;
        // Shared by all collapsing buildings. That works because nothing is awaited between
        // filling and clearing it; a co_await in here would let another collapse overwrite the
        // list.
        systems.clear();
        instance->GetComponentsInChildren(systems, true);
        for (engine::ParticleSystem* p : systems) p->Stop();
        systems.clear();
    }

    engine::Ref<Building> self(this);
    onBreak.Invoke();
    // A callback may have destroyed the building already. self is tested first, because
    // GetObject() may only be called on a living component.
    if (!self || GetObject().IsDestroying()) co_return;
    engine::Destroy(&GetObject());
}
