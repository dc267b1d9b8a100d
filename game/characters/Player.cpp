/*
 * Turns joystick input into a requested body velocity and a facing, and derives speed and death
 * from the enemies tethered to the player. Hooking and unhooking both go through OnAiCountUpdated,
 * which refreshes the speed, re-arms the win detector and then tests for death. Releasing the
 * stick starts Attack, whose timed parts are routines that fetch the definitions again after their
 * wait. Throws walk a copy of hookedAis, so a change to that list during the walk cannot
 * invalidate the iteration.
 */
#include "game/characters/Player.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"
#include "game/characters/Building.h"
#include "game/core/CoreDef.h"

ENGINE_REGISTER_COMPONENT(Player)

namespace {

const int kRunningSpeedId = engine::Animator::StringToHash("RunningSpeed");
const int kReviveId = engine::Animator::StringToHash("Revive");
const int kSpeedRatioId = engine::Animator::StringToHash("SpeedRatio");

constexpr float kDeadZoneRatio = 0.01f;

// A tether count of 0 slots is meaningless; the player is given at least one.
int MaxHookedAi(const PlayerDef& def)
{
    return std::max(1, def.maxHookedAi);
}

}  // namespace

Varn::Toolkit::SeededRandom& Player::EjectRandom()
{
    // Built on the first call and kept for the rest of the program, so the sequence of draws
    // continues from one player to the next.
    static Varn::Toolkit::SeededRandom random(0);
    return random;
}

const PlayerDef* Player::Def() const
{
    const ::CoreDef* def = CoreDef();
    return def ? &def->player : nullptr;
}

float Player::HealthRatio() const
{
    const PlayerDef* def = Def();
    if (!def) return 1;
    // Counts every tethered enemy, active or not, unlike the death test. With maxHookedAi 4 and 3
    // tethered the result is 0.25; with 5 tethered it is -0.25, which UpdateSpeed clamps.
    return 1.0f - static_cast<float>(HookedAiCount()) / static_cast<float>(MaxHookedAi(*def));
}

void Player::Awake()
{
    const PlayerDef* def = Def();
    // Inactive enemies stay in the list without counting for death, so it can grow past
    // maxHookedAi; room for twice that number is reserved. The scratch lists get the same
    // capacity, so copying allocates nothing until hookedAis outgrows it.
    hookedAis.reserve(def ? static_cast<size_t>(MaxHookedAi(*def)) * 2 : 8);
    flingScratch_.reserve(hookedAis.capacity());
    ejectScratch_.reserve(hookedAis.capacity());

    if (HealthHandler* health = healthHandler.Get()) {
        // An all-zero health record in the definitions means "not set": the handler
        // keeps its own authored one.
        std::optional<HealthDef> replacement;
        if (def && def->healthDef.maxHP > 0) replacement = def->healthDef;
        health->Setup(replacement);
    }
    if (WinHandler* win = winHandler.Get()) winSubscription_ = win->onWin.Subscribe([this] { OnWin(); });
    // Run once here so that the speed factor and the win detector are set before the first enemy
    // reports itself.
    OnAiCountUpdated();
}

void Player::OnDisable()
{
    // Deactivation stops the running throws: none is left to give attacking back.
    frontThrowsRunning_ = 0;
    canAttack_ = true;
}

void Player::Update()
{
    engine::Animator* animator = anim.Get();
    if (!animator) return;
    // The animation follows the body's actual velocity, not the requested one; it stays at 0 when
    // the controller or its body is missing.
    float speed = 0;
    if (BodyCharacterController* controller = bodyCharacterController.Get())
        if (engine::Rigidbody* body = controller->body.Get()) speed = glm::length(body->Velocity());
    animator->SetFloat(kRunningSpeedId, speed);
    animator->SetFloat(kSpeedRatioId, speedRatio_);
}

void Player::InputDown() {}

void Player::InputMove(const glm::vec3& moveDir, float ratio)
{
    if (ratio <= kDeadZoneRatio) {
        lastMoveSpeed_ = glm::vec3(0.0f);
        return;
    }
    const PlayerDef* def = Def();
    // A zero vector has no direction, and normalizing it would put NaN into the velocity and the
    // rotation.
    if (!def || glm::dot(moveDir, moveDir) <= 0) return;
    const glm::vec3 d = glm::normalize(moveDir);
    // With maxMoveSpeed 10, ratio 0.5 and speedRatio_ 0.8, a drag in the screen plane gives a
    // velocity of length 4.
    const glm::vec3 v = glm::vec3(d.x, 0.0f, d.y) * (def->maxMoveSpeed * ratio * speedRatio_);
    lastMoveSpeed_ = v;
    if (BodyCharacterController* controller = bodyCharacterController.Get()) controller->requestVelocity = v;
    // A zero velocity keeps the last facing, since it cannot be normalized. The left-handed
    // look-at turns the node's local +z axis onto the direction of travel.
    if (glm::dot(v, v) > 0) GetNode().SetRotation(glm::quatLookAtLH(glm::normalize(v), glm::vec3(0, 1, 0)));
}

void Player::InputUp()
{
    if (BodyCharacterController* controller = bodyCharacterController.Get())
        controller->requestVelocity = glm::vec3(0.0f);
    lastMoveSpeed_ = glm::vec3(0.0f);
    if (canAttack_) Attack(false, nullptr);
}

void Player::InputCancel()
{
    if (BodyCharacterController* controller = bodyCharacterController.Get())
        controller->requestVelocity = glm::vec3(0.0f);
    lastMoveSpeed_ = glm::vec3(0.0f);
}

void Player::OnHooked(AI* e)
{
    hookedAis.emplace_back(e);
    OnAiCountUpdated();
}

void Player::OnUnHooked(AI* e)
{
    // Removes the first match and keeps the tether order of the rest. An enemy that is not listed
    // changes nothing, but the update below still runs.
    auto it = std::find_if(hookedAis.begin(), hookedAis.end(), [e](const engine::Ref<AI>& r) { return r.Get() == e; });
    if (it != hookedAis.end()) hookedAis.erase(it);
    OnAiCountUpdated();
}

void Player::OnAiCountUpdated()
{
    UpdateSpeed();
    // Guards the member reads that follow SetCanWin, in case the player is destroyed during that
    // call. The death test comes last, so a win recorded by then makes Die decline.
    engine::Ref<Player> self(this);
    if (WinHandler* win = winHandler.Get()) win->SetCanWin(true);
    if (!self) return;
    const PlayerDef* def = Def();
    if (def && GetHookedAisCountActive() >= MaxHookedAi(*def) && !dead_) Die();
}

int Player::GetHookedAisCountActive() const
{
    int count = 0;
    for (const engine::Ref<AI>& ai : hookedAis)
        if (AI* a = ai.Get(); a && a->isActive) ++count;
    return count;
}

void Player::UpdateSpeed()
{
    const PlayerDef* def = Def();
    if (!def) return;
    const float health = HealthRatio();
    if (health > def->reduceSpeedHealthRatio) {
        speedRatio_ = 1;
        return;
    }
    const float t =
        def->reduceSpeedHealthRatio > 0 ? std::clamp(health / def->reduceSpeedHealthRatio, 0.0f, 1.0f) : 0.0f;
    // With reduceSpeedHealthRatio 0.5, minSpeedRatio 0.4 and health 0.25, t is 0.5 and the factor
    // is 0.4 + 0.6 × 0.5 = 0.7. At the threshold t is 1, so the speed does not jump there.
    speedRatio_ = def->minSpeedRatio + (1.0f - def->minSpeedRatio) * t;
}

void Player::Die()
{
    if (dead_) return;
    if (WinHandler* win = winHandler.Get(); win && win->Won()) return;
    // Set before onDie fires, so a subscriber that changes the tethers or calls Die again cannot
    // start a second death.
    dead_ = true;
    engine::Ref<Player> self(this);
    onDie.Invoke();
    if (!self) return;
    if (engine::Animator* animator = anim.Get()) {
        if (animator->HasParameter(kReviveId)) animator->ResetTrigger(kReviveId);  // none left from before
        animator->SetTrigger("Die");
    }
    if (BodyCharacterController* controller = bodyCharacterController.Get()) controller->SetActive(false);
}

void Player::Revive()
{
    dead_ = false;
    if (BodyCharacterController* controller = bodyCharacterController.Get()) controller->SetActive(true);
    // Up again from the death pose (a controller without the trigger keeps its state).
    if (engine::Animator* animator = anim.Get(); animator && animator->HasParameter(kReviveId))
        animator->SetTrigger(kReviveId);
    // These enemies remain in hookedAis until they report their unhooking. If their flags were
    // still set, the next change of the list could kill the player again at once.
    for (const engine::Ref<AI>& ai : hookedAis)
        if (AI* a = ai.Get()) a->isActive = false;
    Attack(true, nullptr);
}

void Player::OnWin()
{
    if (BodyCharacterController* controller = bodyCharacterController.Get()) controller->SetActive(false);
    if (hookedAis.empty()) {
        if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Win");
        return;
    }
    // The callback runs after the throw's delay, when the player may be gone, so it holds a Ref
    // instead of a raw pointer.
    engine::Ref<Player> self(this);
    Attack(true, [self] {
        if (Player* p = self.Get())
            if (engine::Animator* animator = p->anim.Get()) animator->SetTrigger("Win");
    });
}

void Player::Attack(bool forceEject, std::function<void()> onAttackDone)
{
    const PlayerDef* def = Def();
    if (!def) return;
    engine::Ref<Player> self(this);
    if (def->specialThrowFront) ThrowFront(forceEject, std::move(onAttackDone));
    if (!self) return;
    if (def->specialThrowAround) ThrowAround();
    StartRoutine(AttackBuildings());
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger("Attack");
}

void Player::ThrowFront(bool forceEject, std::function<void()> onAttackDone)
{
    StartRoutine(ThrowFrontRoutine(forceEject, std::move(onAttackDone)));
}

void Player::SnapshotHooked()
{
    flingScratch_.clear();
    flingScratch_.insert(flingScratch_.end(), hookedAis.begin(), hookedAis.end());
}

// Both parameters are taken by value and live in the coroutine's frame; a reference to the
// callback could dangle once the caller returns during the wait.
engine::Routine Player::ThrowFrontRoutine(bool forceEject, std::function<void()> onAttackDone)
{
    const PlayerDef* def = Def();
    if (!def) co_return;
    ++frontThrowsRunning_;
    canAttack_ = false;

    // The force is applied as given, without negation, so its sign in the definitions decides
    // whether the wind-up goes ahead or behind.
    const glm::vec3 back = GetNode().Forward() * def->specialThrowBackForce;
    SnapshotHooked();
    for (const engine::Ref<AI>& ai : flingScratch_)
        if (AI* a = ai.Get())
            a->Throw(back, def->specialThrowFrontAddLenght, def->specialThrowAutoEjectProtectionDelay);

    co_await engine::WaitForSeconds{def->specialThrowFrontDelay};
    def = Def();
    if (!def) co_return;

    // Facing and tethers are read again after the wait: the fling follows where the player looks
    // now, and includes enemies hooked in the meantime.
    const glm::vec3 front = GetNode().Forward() * def->specialThrowFrontForce;
    SnapshotHooked();
    ejectScratch_.clear();
    int flung = 0;
    for (const engine::Ref<AI>& ai : flingScratch_) {
        AI* a = ai.Get();
        if (!a) continue;
        ++flung;
        a->Throw(front, def->specialThrowFrontAddLenght, def->specialThrowAutoEjectProtectionDelay);
        // The tests stop at the first that holds, so a random number is drawn only when neither
        // force nor count decides. With specialThrowEjectAllCount 3, two tethered enemies both go
        // without a draw; with ten and a chance of 0.25, a draw of 0.2 ejects and 0.6 does not.
        const bool eject = forceEject || static_cast<float>(HookedAiCount()) <= def->specialThrowEjectAllCount ||
                           EjectRandom().NextDouble() < static_cast<double>(def->specialThrowEjectChance);
        if (eject) ejectScratch_.emplace_back(a);
    }
    // Ejecting waits for a second pass, so an Eject that shortens hookedAis cannot lower the count
    // tested above for the enemies still to come.
    for (const engine::Ref<AI>& ai : ejectScratch_)
        if (AI* a = ai.Get()) a->Eject(def->specialThrowEjectDelay);
    if (flung > 0) flingSound.Play(&GetNode());

    // A forced throw may start while another runs (a win or a revive during a
    // release's throw): attacking comes back with the last one.
    if (--frontThrowsRunning_ == 0) canAttack_ = true;
    if (onAttackDone) onAttackDone();
}

void Player::ThrowAround()
{
    const PlayerDef* def = Def();
    if (!def) return;
    const glm::vec3 center = GetNode().Position();
    SnapshotHooked();
    for (const engine::Ref<AI>& ai : flingScratch_) {
        AI* a = ai.Get();
        if (!a) continue;
        const glm::vec3 delta = a->GetNode().Position() - center;
        // An enemy standing exactly on the player has no side: it gets no push (its
        // tether still lengthens and it is still protected).
        const glm::vec3 d = glm::dot(delta, delta) > 0 ? glm::normalize(delta) : glm::vec3(0.0f);
        // An enemy on the +x side is pushed towards +z, and one on the +z side towards -x. Height
        // is dropped after normalizing, so a direction of (0.6, 0.8, 0) gets only 0.6 of the
        // force.
        const glm::vec3 side = glm::cross(glm::vec3(d.x, 0.0f, d.z), glm::vec3(0, 1, 0));
        a->Throw(side * def->specialThrowAroundForce, def->specialThrowAroundAddLenght,
                 def->specialThrowAutoEjectProtectionDelay);
    }
}

engine::Routine Player::AttackBuildings()
{
    const PlayerDef* def = Def();
    if (!def) co_return;
    co_await engine::WaitForSeconds{def->specialAttackBuildingDelay};
    def = Def();
    engine::Scene* scene = GetScene();
    if (!def || !scene) co_return;

    // Position and facing are taken after the delay, so the ray starts where the player stands by
    // then.
    engine::Ray ray;
    ray.origin = GetNode().Position() + glm::vec3(0.0f, def->specialAttackBuildingHeight, 0.0f);
    ray.direction = GetNode().Forward();
    const int count = engine::PhysicsWorld::Of(*scene).RaycastNonAlloc(
        ray, attackRaycastHits.data(), kAttackRaycastHitCount, def->specialAttackBuildingMaxDist);
    const float damages = def->specialAttackBuildingDamages;
    // Only the first count entries belong to this cast; later ones may be left from an earlier
    // one. Damage is dealt once per hit, at that hit's own point.
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = attackRaycastHits[static_cast<size_t>(i)].collider;
        if (!collider) continue;
        if (Building* building = collider->GetComponentInParent<Building>())
            building->TakeDamages(damages, attackRaycastHits[static_cast<size_t>(i)].point);
    }
}
