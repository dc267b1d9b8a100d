/*
 * Keeps hit points between 0 and def.maxHP through Hit and Update, which share health_ and the
 * time of the last hit. Setup must run before the pool is of use, because health_ starts at 0,
 * which counts as dead.
 */
#include "game/characters/HealthHandler.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(HealthHandler)

void HealthHandler::Setup(std::optional<HealthDef> overrideDef)
{
    if (overrideDef) def = *overrideDef;
    health_ = def.maxHP;
}

void HealthHandler::Hit(float damages)
{
    // The exact comparison works because Hit clamps to exactly 0.
    if (health_ == 0) return;
    health_ = std::max(0.0f, health_ - damages);
    if (health_ == 0) {
        engine::Ref<HealthHandler> self(this);
        OnDie.Invoke();
        if (!self) return;  // a subscriber destroyed the character
    }
    // Stamped after OnDie, so its subscribers still read the previous hit's time.
    lastDamageTime_ = static_cast<float>(engine::Time::GameTime());
}

void HealthHandler::Update()
{
    if (health_ == 0) return;
    if (static_cast<float>(engine::Time::GameTime()) - lastDamageTime_ > def.noDamageRefillDelay)
        health_ = std::min(health_ + def.refillHPPerSec * engine::Time::DeltaTime(), def.maxHP);
}

void HealthHandler::OnRelease()
{
    OnDie.Clear();
}

void HealthHandler::OnReset()
{
    lastDamageTime_ = 0;
}
