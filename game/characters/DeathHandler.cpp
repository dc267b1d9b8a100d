/*
 * Collision and trigger callbacks both lead to CheckDeath, which filters the touch and may end in
 * DieNow, while the pool callbacks OnRelease and OnReset decide when subscribers are dropped.
 * Subscribers of onDie may destroy this object or give it back to its pool in the middle of the
 * fire. For that reason a Ref to itself and the depth counter firingDie_ govern what is touched
 * afterwards.
 */
#include "game/characters/DeathHandler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Fields.h"
#include "game/characters/DeathZone.h"
#include "toolkit/vibration/VibrationManager.h"

ENGINE_REGISTER_COMPONENT(DeathHandler)

void DeathHandler::DieNow()
{
    if (!Enabled() || dead_ || parked_) return;
    dead_ = true;

    engine::Ref<DeathHandler> self(this);
    ++firingDie_;
    onDie.Invoke();
    if (!self) {
        // A subscriber destroyed the character: its node is gone with it.
        Varn::Toolkit::Vibration::VibrationManager::Vibrate(Varn::Toolkit::Vibration::VibrationManager::SMALL);
        return;
    }
    // Only the outermost fire clears the events. A subscriber that calls Revive and then DieNow
    // nests a second fire: the depth goes 1, 2, back to 1, and the drop waits until it reaches 0.
    if (--firingDie_ == 0 && dropAfterFire_) {
        dropAfterFire_ = false;
        DropSubscribers();
    }

    Varn::Toolkit::FX::TryPlayInstance(dieFx.Get(), &GetNode(), nullptr);
    Varn::Toolkit::Vibration::VibrationManager::Vibrate(Varn::Toolkit::Vibration::VibrationManager::SMALL);
}

void DeathHandler::Revive()
{
    dead_ = false;
    onRevive.Invoke();
}

void DeathHandler::CheckDeath(engine::Object* other)
{
    if (invincible || !engine::IsAlive(other)) return;
    DeathZone* zone = other->GetComponentInParent<DeathZone>();
    if (!zone || !zone->Enabled() || dead_) return;
    if (HealthHandler* pool = health.Get()) {
        // Hit can run the pool's own subscribers, which may destroy this handler. If they already
        // called DieNow, the call below returns at its dead_ check.
        engine::Ref<DeathHandler> self(this);
        pool->Hit(1.0f);
        if (!self || pool->Health() > 0) return;
    }
    DieNow();
}

void DeathHandler::OnCollisionEnter(const engine::Collision& collision)
{
    CheckDeath(collision.gameObject);
}

void DeathHandler::OnTriggerEnter(engine::Collider& other)
{
    CheckDeath(&other.GetObject());
}

void DeathHandler::OnRelease()
{
    parked_ = true;
    if (firingDie_ > 0)
        dropAfterFire_ = true;
    else
        DropSubscribers();
}

void DeathHandler::OnReset()
{
    // Taken again from inside the fire that gave it back: the old use's subscribers
    // go now, before the new use adds its own.
    if (dropAfterFire_) {
        dropAfterFire_ = false;
        DropSubscribers();
    }
    parked_ = false;
    dead_ = false;
}

void DeathHandler::DropSubscribers()
{
    onDie.Clear();
    onRevive.Clear();
}
