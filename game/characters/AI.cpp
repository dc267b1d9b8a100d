/*
 * Runs one enemy through a use: Setup arms it, Update picks the frame's behaviour, and OnRelease
 * and OnReset return the pooled copy to its authored state. Until the hook lands, Update measures
 * the distance to the player and feeds it to CheckHook and CheckMove; HookRoutine then ends in
 * Hook, which sets hooked_ and hands later frames to UpdateHook. Release of the tether goes
 * through UnHook, whether it comes from Ejection, OnDie or OnRelease. Deadlines are game times
 * read through Now, and most methods return early when the tuning, the target or the body is
 * absent.
 */
#include "game/characters/AI.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AIManager.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/HealthHandler.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/SeededRandom.h"
#include "toolkit/vibration/VibrationManager.h"

ENGINE_REGISTER_COMPONENT(AI)

namespace {

using Varn::Toolkit::Vibration::VibrationManager;

// Seconds between an enemy's death and the hand-back of its object.
constexpr float RemoveAfterDeathDelay = 2.0f;

// The animator's parameters, hashed once.
const int kRunningSpeedId = engine::Animator::StringToHash("RunningSpeed");
const int kHookId = engine::Animator::StringToHash("Hook");
const int kDieId = engine::Animator::StringToHash("Die");

float Now()
{
    return static_cast<float>(engine::Time::GameTime());
}

// Uniform in [min, max], both ends included.
float RangeInclusive(Varn::Toolkit::SeededRandom& random, float min, float max)
{
    // Dividing by the largest draw makes 1 reachable: for the range 0.5 to 1.5, a draw of 0 gives
    // 0.5 and the largest draw gives 1.5.
    const double u = static_cast<double>(random.NextUInt32()) / std::numeric_limits<std::uint32_t>::max();
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace

Varn::Toolkit::SeededRandom& AI::HookRandom()
{
    static Varn::Toolkit::SeededRandom random(0);
    return random;
}

// The result is null when there is no CoreDef and no own tuning, so callers check it before use.
const AiDef* AI::Def() const
{
    if (useOwnAiDef) return &ownAiDef;
    const ::CoreDef* def = CoreDef();
    return def ? &def->ai : nullptr;
}

// Keeps the authored values before CheckMove, Hook or OnDie changes them; ResetUseState can
// restore only what was read here.
void AI::Awake()
{
    if (engine::Rigidbody* b = body.Get()) {
        authoredConstraints_ = b->constraints;
        authoredKinematic_ = b->isKinematic;
    }
    if (engine::MeshRenderer* r = mainRenderer.Get()) authoredMaterials_ = r->SharedMaterials();
    authoredSaved_ = true;
}

void AI::Setup(Player* newTarget)
{
    isActive = true;
    target = newTarget;
    const AiDef* def = Def();
    // Without tuning or a positive wakeRadius the enemy counts as awake from the start, so Update
    // skips the waking test.
    awake_ = !def || def->wakeRadius <= 0;
    standing_ = false;
    if (hookLine) hookLine->SetEnabled(false);
    if (deathHandler)
        if (HealthHandler* health = deathHandler->health.Get()) health->Setup(std::nullopt);
    // A token: setting up the same use again replaces the handler instead of adding one.
    if (deathHandler) dieSubscription_ = deathHandler->onDie.Subscribe([this] { OnDie(); });
    // AIManager::Register does not check for duplicates, so manager_ serves as the guard: a second
    // Setup in the same use adds no second entry. If no manager exists yet, manager_ stays empty
    // and a later Setup tries again.
    if (!manager_) {
        if (AIManager* manager = AIManager::Instance()) {
            manager->Register(this);
            manager_ = manager;
        }
    }
}

void AI::Update()
{
    // Tested before the tether branch, so a dead enemy neither reels in nor starts another
    // ejection.
    if (deathHandler && deathHandler->Dead()) return;
    if (hooked_) {
        UpdateHook();
        return;
    }
    Player* player = target.Get();
    if (!player) return;
    const float d = glm::distance(player->GetNode().Position(), GetNode().Position());
    if (!awake_) {
        const AiDef* def = Def();
        if (def && d < def->wakeRadius) {
            awake_ = true;
        } else {
            // Infinity lies beyond any finite moveActivationRadius, so this takes the standing
            // branch of CheckMove whatever the real distance is.
            CheckMove(std::numeric_limits<float>::infinity());  // stands still
            return;
        }
    }
    CheckHook(d);
    // Not gated on hooking_, so an enemy keeps running at the player while its hook is in flight.
    CheckMove(d);
}

void AI::CheckHook(float distanceToTarget)
{
    const AiDef* def = Def();
    // hooking_ keeps a second throw from starting during the flight; once Hook has set hooked_,
    // Update no longer comes here.
    if (!def || hooking_ || !(distanceToTarget < def->hookMaxRadius)) return;
    StartRoutine(HookRoutine());
}

void AI::CheckMove(float distanceToTarget)
{
    const AiDef* def = Def();
    engine::Rigidbody* b = body.Get();
    Player* player = target.Get();
    if (!def || !b || !player) return;
    if (distanceToTarget >= def->moveActivationRadius) {
        // Only this call sets the enemy's "RunningSpeed"; a body made dynamic since
        // (a tether, a reset) is seen on its own flag.
        if (standing_ && b->isKinematic) return;
        b->SetIsKinematic(true);
        if (anim) anim->SetFloat(kRunningSpeedId, 0.0f);
        standing_ = true;
        return;
    }
    standing_ = false;
    b->SetIsKinematic(false);
    glm::vec3 dir = player->GetNode().Position() - GetNode().Position();
    // Only the horizontal direction counts, so a player on higher ground neither tilts the enemy
    // nor lifts it.
    dir.y = 0;
    // A player straight above or below leaves no horizontal direction, and normalizing a zero
    // vector would give NaN. The enemy then keeps its facing and moves by zero.
    if (glm::length(dir) > 1e-6f) {
        dir = glm::normalize(dir);
        // Turned through the body as well: the move below would push the body's
        // own rotation back onto the node.
        const glm::quat facing = glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
        GetNode().SetRotation(facing);
        b->MoveRotation(facing);
    } else {
        dir = glm::vec3(0.0f);
    }
    // The step scales with frame time: a moveSpeed of 4 over a frame of 0.02 seconds moves the
    // body 0.08 units.
    b->MovePosition(b->Position() + dir * def->moveSpeed * engine::Time::DeltaTime());
    if (anim) anim->SetFloat(kRunningSpeedId, def->moveSpeed);
}

engine::Routine AI::HookRoutine()
{
    const AiDef* def = Def();
    if (!def) co_return;
    if (anim) anim->SetTrigger(kHookId);
    hooking_ = true;
    if (hookLine) hookLine->SetEnabled(true);
    const float timeEnd = Now() + hookDuration;
    // Taken once, so the tip flies from where the throw began, while the line's near end is
    // recomputed each frame and follows the running enemy.
    const glm::vec3 startPos = GetNode().TransformPoint(def->joinAnchor);
    const glm::vec3 connectedAnchor(
        0.0f, RangeInclusive(HookRandom(), def->joinConnectedAnchorYMin, def->joinConnectedAnchorYMax), 0.0f);
    InitHookBoneDelta(connectedAnchor);
    for (;;) {
        const float now = Now();
        // Tested before the division below: a hookDuration of 0 attaches on the first pass and
        // never divides by zero.
        if (now >= timeEnd) {
            hooking_ = false;
            Hook(connectedAnchor);
            co_return;
        }
        // Fraction of the flight done: with a hookDuration of 0.5 and 0.1 seconds left, t is 1 -
        // 0.2 = 0.8. The target end is read again each frame, so the tip lands on a moving player.
        const float t = std::clamp(1.0f - (timeEnd - now) / hookDuration, 0.0f, 1.0f);
        const glm::vec3 tip = glm::mix(startPos, GetHookWorldPos(), t);
        if (hookLine) hookLine->SetPositions(GetNode().TransformPoint(def->joinAnchor), tip);
        co_await engine::EndOfFrame{};
    }
}

namespace {
// The player's hook bone, or its own node when the bone is not authored.
engine::Node* HookBoneOf(const Player& player)
{
    engine::Node* bone = player.hookBone.Get();
    return bone ? bone : &player.GetNode();
}
}  // namespace

glm::vec3 AI::InitHookBoneDelta(const glm::vec3& connectedAnchor)
{
    Player* player = target.Get();
    // With no player the previous hookLocalBonePos is kept and returned.
    if (!player) return hookLocalBonePos;
    const engine::Node* bone = HookBoneOf(*player);
    const glm::vec3 w = player->GetNode().TransformPoint(connectedAnchor);
    const glm::vec3 b = bone->Position();
    const glm::vec3 u = bone->Up();
    const glm::vec3 p = b + glm::dot(b - w, u) * u;
    hookLocalBonePos = bone->InverseTransformPoint(p);
    return hookLocalBonePos;
}

glm::vec3 AI::GetHookWorldPos() const
{
    Player* player = target.Get();
    if (!player) return hookLocalBonePos;
    return HookBoneOf(*player)->TransformPoint(hookLocalBonePos);
}

void AI::Hook(const glm::vec3& connectedAnchor)
{
    // The enemy can die while its hook is in flight; the throw then ends without a tether and
    // hooked_ stays false.
    if (deathHandler && deathHandler->Dead()) return;
    const AiDef* def = Def();
    Player* player = target.Get();
    engine::Rigidbody* b = body.Get();
    if (!def || !player || !b) return;
    hooked_ = true;
    // CheckMove may have left the body kinematic, and a kinematic body ignores joint forces and
    // impulses. Dropping the constraints also lets it swing and tumble; ResetUseState puts both
    // settings back.
    b->SetIsKinematic(false);
    b->SetConstraints(engine::RigidbodyConstraints::None);

    engine::SpringJoint* joint = GetObject().AddComponent<engine::SpringJoint>();
    hookJoint = joint;
    joint->anchor = def->joinAnchor;
    joint->autoConfigureConnectedAnchor = false;
    BodyCharacterController* controller = player->bodyCharacterController.Get();
    joint->connectedBody = controller ? controller->body.Get() : nullptr;
    joint->connectedAnchor = connectedAnchor;
    joint->spring = def->joinSpring;
    joint->damper = def->joinDamper;
    joint->tolerance = def->joinTolerance;
    joint->enableCollision = true;
    // The rope starts taut at the length it has now.
    joint->maxDistance = joint->CurrentDistance();

    // Called last, when hookJoint is already set and configured, so the player can use the tether
    // from inside the call.
    player->OnHooked(this);
    VibrationManager::Vibrate(VibrationManager::SMALL);
}

void AI::UpdateHook()
{
    engine::SpringJoint* joint = hookJoint.Get();
    const AiDef* def = Def();
    // hooked_ outlives the joint, so after UnHook each frame ends here and the released body is
    // left to physics until it dies.
    if (!joint || !def) return;
    if (hookLine) hookLine->SetPositions(GetNode().TransformPoint(joint->anchor), GetHookWorldPos());
    // Shortens the rope down to hookClosedDist: a length of 5 at speed 2 over 0.02 seconds becomes
    // 4.96. A rope that starts shorter than hookClosedDist is raised to it instead.
    joint->maxDistance =
        std::max(def->hookClosedDist, joint->maxDistance - def->hookGetCloserSpeed * engine::Time::DeltaTime());
    // protectAutoEjectUntil is 0 after a reset, so a new tether can break by speed at once unless
    // Throw or ProtectAutoEject has set a later time.
    engine::Rigidbody* b = body.Get();
    // Started again on every such frame until the tether is gone: each step of the
    // ejection checks its own condition, so concurrent runs end in one release and
    // one death.
    if (b && Now() > protectAutoEjectUntil && glm::length(b->Velocity()) > def->autoEjectMinSpeed) Eject(0.0f);
}

void AI::Throw(const glm::vec3& throwForce, float addLenght, float protectAutoEjectDelay)
{
    if (engine::Rigidbody* b = body.Get()) b->AddForce(throwForce, engine::ForceMode::Impulse);
    const AiDef* def = Def();
    // The added length is capped: with a joinMaxDist of 10, a rope of 8 thrown with 5 more becomes
    // 10, not 13. UpdateHook then reels it in again.
    if (engine::SpringJoint* joint = hookJoint.Get(); joint && def)
        joint->maxDistance = std::min(def->joinMaxDist, joint->maxDistance + addLenght);
    // Replaces the earlier deadline rather than extending it, so a short delay can cut a longer
    // protection.
    protectAutoEjectUntil = Now() + protectAutoEjectDelay;
}

engine::Routine AI::Ejection(float delay)
{
    ejected_ = true;
    co_await engine::WaitForSeconds{delay};
    // Checked after the wait because a death, a release or another Ejection may have removed the
    // joint meanwhile.
    if (hookJoint) UnHook();
    const AiDef* def = Def();
    co_await engine::WaitForSeconds{def ? def->deathAfterEjectDelay : 0.0f};
    // Of several overlapping runs, those that wake after the death skip DieNow.
    if (deathHandler && !deathHandler->Dead()) deathHandler->DieNow();
}

void AI::Eject(float delay)
{
    StartRoutine(Ejection(delay));
}

void AI::ProtectAutoEject(float delay)
{
    protectAutoEjectUntil = Now() + delay;
}

void AI::UnHook()
{
    if (Player* player = target.Get()) player->OnUnHooked(this);
    if (engine::SpringJoint* joint = hookJoint.Get()) {
        joint->SetEnabled(false);  // lets go at once; the component goes at the end of the frame
        engine::Destroy(joint);
    }
    // The component lasts until the end of the frame, so clearing the reference is what makes
    // UpdateHook and Ejection see the tether as gone right away.
    hookJoint = nullptr;
    if (hookLine) hookLine->SetEnabled(false);
    if (anim) anim->SetTrigger(kDieId);
}

void AI::OnDie()
{
    // Runs with or without a tether, because UnHook also sets the "Die" trigger. OnUnHooked must
    // therefore accept an enemy that never attached or was already released.
    UnHook();
    if (IsActiveAndEnabled()) StartRoutine(DelayedRelease(RemoveAfterDeathDelay));
    if (engine::MeshRenderer* r = mainRenderer.Get(); r && deadMat) r->SetSharedMaterial(deadMat->SharedMaterial());
}

engine::Routine AI::DelayedRelease(float delay)
{
    co_await engine::WaitForSeconds{delay};
    // Back to its pool rather than destroyed, so the pool keeps the copy in its
    // lists and reuses it; a copy that is not pooled is destroyed there.
    Varn::Toolkit::Pooling::PoolsManager::ReleaseObject(&GetObject());
}

void AI::TryHitTarget()
{
    const AiDef* def = Def();
    Player* player = target.Get();
    if (!def || !player) return;
    const float now = Now();
    // With a reHitDelay of 1, a hit at 10.0 blocks one at 10.5 and allows one at 11.2. A
    // lastHitTime at the lowest float lets the first hit through.
    if (!(now - lastHitTime > def->reHitDelay)) return;
    if (HealthHandler* health = player->healthHandler.Get()) health->Hit(def->hitDamages);
    Varn::Toolkit::FX::TryPlayInstance(hitFx.Get(), &GetNode(), GetNode().Parent());
    lastHitTime = now;
}

void AI::Unregister()
{
    if (AIManager* manager = manager_.Get()) manager->UnRegister(this);
    // Makes a second call do nothing, as when a released copy is later destroyed, and lets the
    // next Setup register again.
    manager_ = nullptr;
}

void AI::OnDestroy()
{
    Unregister();
}

void AI::OnRelease()
{
    // Everything this use attached to the copy or to others goes with it.
    Unregister();
    // Must come before ResetUseState, which clears target: UnHook needs it to tell the player that
    // this enemy has let go.
    if (hookJoint) UnHook();
    dieSubscription_.Reset();
    killSubscription.Reset();
    ResetUseState();
}

void AI::OnReset()
{
    ResetUseState();
}

void AI::ResetUseState()
{
    isActive = false;
    target = nullptr;
    hooking_ = false;
    hooked_ = false;
    ejected_ = false;
    awake_ = false;
    standing_ = false;
    hookLocalBonePos = glm::vec3(0.0f);
    protectAutoEjectUntil = 0;
    lastHitTime = std::numeric_limits<float>::lowest();
    if (hookLine) hookLine->SetEnabled(false);
    // Before Awake has run, the kept values are only defaults and would overwrite the authored
    // ones, hence the authoredSaved_ test.
    if (engine::Rigidbody* b = body.Get(); b && authoredSaved_) {
        b->SetConstraints(authoredConstraints_);
        b->SetIsKinematic(authoredKinematic_);
        // Speed left over from a fling would carry into the next use; it is cleared only for a
        // body that is dynamic again.
        if (!authoredKinematic_) {
            b->SetVelocity(glm::vec3(0.0f));
            b->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    if (engine::MeshRenderer* r = mainRenderer.Get(); r && authoredSaved_) r->sharedMaterials = authoredMaterials_;
}
