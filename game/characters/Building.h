#pragma once
// Building: a destructible obstacle of a section.
//
// Creation (Awake): CurrentHp = initHp; an empty meshRenderers list is filled with
// the active mesh renderers of the building's object and its descendants; a missing
// collider is added as a MeshCollider on the building's object (when that object has
// no mesh of its own, the collider is given the building's meshes merged in the
// building's local space, so a building whose meshes lie on children still collides
// with its visible shape); a missing deathZone is added on the building's object, so
// enemies die on contact.
//
// Hits. Collision starts on the building's object (its own collider) are read as:
//   - an object carrying an AI itself: relative speed × aiHitDamagesPerSpeed;
//   - an object with a Player on it or an ancestor: playerHitDamages, or
//     CurrentHp + 1 when destroyOnPlayerTouch;
// each through TakeDamages at the contact point. Collisions are ignored once
// CurrentHp is at or below 0. The special attack calls TakeDamages directly.
//
// TakeDamages subtracts without clamping, plays hitFx at the hit point with its
// authored bursts silenced (the burst counts of the copy's first particle system
// set to 0, and what a time-0 burst already emitted cleared) and exactly
// trunc(hitFxPerDamages × damages) particles emitted at once on that system, and starts the collapse the first
// time CurrentHp reaches 0 or less. Later hits still subtract and show particles
// but start nothing: a building collapses once.
//
// Collapse: destroyFx plays where the building stands, the rubble (destroyedObject,
// from its pool when it carries a PooledObject) is placed in the building's pose and
// moved under the building's parent, then the
// building sinks by its measured height under gravity × fallGravityMultiplier, one
// SMALL haptic pulse per frame (at least one frame: a building that measures
// nothing still pulses once and breaks at the end of that frame). At the end the destruction particles are stopped,
// onBreak fires (once) and the building's object is destroyed; the rubble stays.
//
// Hit feedback, besides the particles: every hit (TakeDamages) shakes the
// building's visible parts (its direct children, moved about their rest positions
// by a jitter that decays to nothing over hitShakeDuration; the building's own
// node, its collider and the collapse's fall are left alone) and flashes its
// meshRenderers with hitFlashColor (MeshRenderer::colorAdd, fading out over
// hitFlashDuration, no material copied). Both run in Update without allocating
// and end exactly at rest: the children back on their rest positions, colorAdd
// zero. A new hit restarts them; the jitter grows with the damage up to 1.5 ×
// hitShakeAmplitude.
//
// Replacement (IReplaceable, the section builder): CanReplace is canReplace;
// ReplaceWith copies the given building under this one's parent at its world
// position and rotation and destroys this building's object.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/DeathZone.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/IReplaceable.h"
#include "toolkit/fx/FX.h"

namespace engine {
struct Collision;
}

class Building : public CoreBehaviour, public IReplaceable {
public:
    ENGINE_COMPONENT(Building)

    /// Authored; the collapse measures the height from the renderers instead.
    float height = 0;
    /// Starting hit points; authored.
    float initHp = 0;
    /// Particles shown where a hit lands; authored (its first particle system
    /// receives the emitted particles).
    engine::Ref<Varn::Toolkit::FX> hitFx;
    /// The section builder may swap this building for a random one.
    bool canReplace = true;
    /// A touch by the player destroys the building outright; authored.
    bool destroyOnPlayerTouch = false;
    /// The visible meshes; empty: every active mesh renderer at or below the building.
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    /// The collision shape; none: one is added on creation.
    engine::Ref<engine::MeshCollider> collider;
    /// The building's death zone; none: one is added on creation.
    engine::Ref<DeathZone> deathZone;
    /// Fired when the collapse ends, just before the building is removed.
    engine::Event<> onBreak;
    /// Rubble left where the building stood; may be none; authored.
    engine::Ref<engine::Object> destroyedObject;
    /// Hit shake: seconds, and the jitter's size in world units at the hit.
    float hitShakeDuration = 0.2f;
    float hitShakeAmplitude = 0.07f;
    /// Hit flash: the colour added to the meshes at the hit, and its seconds.
    glm::vec4 hitFlashColor{0.55f, 0.45f, 0.3f, 0.0f};
    float hitFlashDuration = 0.15f;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("height", &Building::height);
        f.Field("initHp", &Building::initHp);
        f.Field("CurrentHp", &Building::currentHp_, engine::NotAuthored);
        f.Field("hitFx", &Building::hitFx);
        f.Field("canReplace", &Building::canReplace);
        f.Field("destroyOnPlayerTouch", &Building::destroyOnPlayerTouch);
        f.Field("meshRenderers", &Building::meshRenderers);
        f.Field("collider", &Building::collider);
        f.Field("deathZone", &Building::deathZone);
        f.Field("destroyedObject", &Building::destroyedObject);
        f.Field("hitShakeDuration", &Building::hitShakeDuration);
        f.Field("hitShakeAmplitude", &Building::hitShakeAmplitude);
        f.Field("hitFlashColor", &Building::hitFlashColor);
        f.Field("hitFlashDuration", &Building::hitFlashDuration);
    }

    float CurrentHp() const { return currentHp_; }
    /// The collapse has started (it never starts twice).
    bool Collapsing() const { return collapsing_; }
    /// A hit's shake or flash is still running.
    bool Shaking() const { return shakeLeft_ > 0; }
    bool Flashing() const { return flashLeft_ > 0; }

    /// Subtracts `damages`, shows the hit at the world point `from`, and starts the
    /// collapse when the hit points reach 0 or less for the first time.
    void TakeDamages(float damages, glm::vec3 from);
    /// Vertical size of the box around the building's position and the world
    /// bounds of its meshRenderers.
    float GetTotaltHeight() const;

    // IReplaceable.
    bool CanReplace() const override { return canReplace; }
    void ReplaceWith(const Building& replacement) override;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Update() override;

private:
    engine::Routine Collapse();
    void AddCollider();
    void StartHitFeedback(float damages);
    void ApplyShake(float k);
    void ApplyFlash(float k);

    struct ShakePart {
        engine::Ref<engine::Node> node;
        glm::vec3 rest{0.0f};
    };
    std::vector<ShakePart> shakeParts_;
    float shakeLeft_ = 0;
    float shakeSize_ = 0;
    float flashLeft_ = 0;

    float currentHp_ = 0;
    bool collapsing_ = false;
};
