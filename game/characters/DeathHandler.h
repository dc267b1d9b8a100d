#pragma once
// DeathHandler: the once-only death of a character.
//
// DieNow() sets Dead, fires onDie, plays dieFx at the character's node and asks
// for a SMALL haptic pulse. It does nothing while the component is disabled or the
// character is already dead; Dead is set before onDie fires, so a subscriber that
// calls DieNow again is not re-entered. Revive() clears Dead and fires onRevive.
//
// The character dies on touching a death zone: when its body starts a collision
// with a collider, or enters a trigger, CheckDeath looks for a DeathZone on the
// other object or, failing that, on its nearest ancestor that has one; an enabled
// zone kills, a disabled one does not (and hides any zone further up). An
// invincible handler ignores zones (DieNow still kills it). A handler with a
// `health` pool takes one hit point per touch instead, and dies when the pool is
// empty: a character with a 2-point pool survives its first building (its owner
// fills the pool, HealthHandler::Setup, at the start of each use).
//
// Pooled characters: the subscribers of onDie and onRevive belong to one use of
// the copy, so they are dropped when the copy goes back to its pool (after the
// current onDie fire, when the copy is given back from inside it); the copy is
// set up afresh on its next use and subscribed to again. While parked it cannot
// die, and when it is taken again it comes back alive (Dead cleared, without
// onRevive: the new use is not a revival).
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/characters/HealthHandler.h"
#include "game/core/CoreBehaviour.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

class DeathHandler : public CoreBehaviour, public Varn::Toolkit::PooledObjectListener {
public:
    ENGINE_COMPONENT(DeathHandler)

    /// Death zones have no effect on this character; authored.
    bool invincible = false;
    /// The effect played at death; may be none; authored.
    engine::Ref<Varn::Toolkit::FX> dieFx;
    /// When set, the hit points a death-zone touch takes one from; authored.
    engine::Ref<HealthHandler> health;
    /// Fired at death.
    engine::Event<> onDie;
    /// Fired by Revive.
    engine::Event<> onRevive;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("invincible", &DeathHandler::invincible);
        f.Field("Dead", &DeathHandler::dead_, engine::NotAuthored);
        f.Field("dieFx", &DeathHandler::dieFx);
        f.Field("health", &DeathHandler::health);
    }

    bool Dead() const { return dead_; }

    /// Kills the character once: Dead, onDie, dieFx, a SMALL haptic pulse.
    void DieNow();
    /// Clears Dead and fires onRevive.
    void Revive();
    /// DieNow when `other` (or its nearest ancestor with a DeathZone) carries an
    /// enabled DeathZone, unless invincible.
    void CheckDeath(engine::Object* other);

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    void OnRelease() override;
    void OnReset() override;

private:
    void DropSubscribers();

    bool dead_ = false;
    bool parked_ = false;         // given back to its pool and not taken again yet
    int firingDie_ = 0;           // depth of onDie fires in progress
    bool dropAfterFire_ = false;  // given back during an onDie fire
};
