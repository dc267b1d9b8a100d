#pragma once
// HealthHandler: a hit-point pool with delayed regeneration and a death callback.
//
// Setup(def) fills the pool (Health = def.maxHP). Hit(damages) lowers Health,
// clamped at 0; the hit that brings it to 0 fires OnDie once. A pool at exactly 0
// is dead: it ignores further hits and never regenerates, until Setup (or
// SetHealth) fills it again.
//
// Regeneration runs every frame: once more than def.noDamageRefillDelay seconds of
// game time have passed since the last hit, Health grows by def.refillHPPerSec per
// second, never above def.maxHP. lastDamageTime starts at 0 (game start).
//
// A pooled copy hands its OnDie subscribers back with the copy (they belong to the
// use that added them) and comes out of its pool with a clean damage clock; its hit
// points stay as they were until the owner's Setup.
#include <optional>

#include "engine/core/Event.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreDef.h"
#include "toolkit/pooling/PooledObjectListener.h"

class HealthHandler : public CoreBehaviour, public Varn::Toolkit::PooledObjectListener {
public:
    ENGINE_COMPONENT(HealthHandler)

    /// The tuning in use; authored, replaced by Setup.
    HealthDef def;
    /// Fired by the hit that brings Health to 0.
    engine::Event<> OnDie;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("Health", &HealthHandler::health_, engine::NotAuthored);
        f.Field("def", &HealthHandler::def);
        f.Field("lastDamageTime", &HealthHandler::lastDamageTime_, engine::NotAuthored);
    }

    /// Current hit points; 0 means dead.
    float Health() const { return health_; }
    /// Writes the hit points as they are (no clamp, no callback).
    void SetHealth(float health) { health_ = health; }
    /// Game time of the last hit (0 before any).
    float LastDamageTime() const { return lastDamageTime_; }

    /// Takes `overrideDef` as `def` when given, then fills the pool to def.maxHP.
    void Setup(std::optional<HealthDef> overrideDef);
    /// Takes `damages` hit points off a live pool; fires OnDie when it reaches 0.
    void Hit(float damages);

    void Update() override;

    void OnRelease() override;
    void OnReset() override;

private:
    float health_ = 0;
    float lastDamageTime_ = 0;
};
