#pragma once
// AI: an enemy character. It stands still until the player is near, runs at it,
// throws a hook and, once the hook lands, hangs on the player through a spring
// joint that reels in. The player's special attack flings it (Throw) and ejects
// it (Ejection): the tether is released and the enemy dies shortly after.
//
// Every frame, while alive: a tethered enemy only updates its tether (UpdateHook);
// otherwise, at 3D distance d from the player, CheckHook(d) starts the hook when
// d < hookMaxRadius and CheckMove(d) runs at the player when d <
// moveActivationRadius (kinematic and still at or beyond it). Hooked stays set
// after the tether is released, so an enemy never chases or hooks twice.
//
// The connected-anchor height is cosmetic: it is drawn from HookRandom(), one
// generator shared by every enemy of the process (seeded 0 at first use), outside
// the seeded level generation; both ends of the range can come out. The visible
// end of the tether follows the player's hookBone (its own node when none is
// authored).
//
// Tuning: Def() is CoreDef.ai, unless the template authors its own (useOwnAiDef
// with ownAiDef, every field of it; its template is not used): a kind of enemy
// such as the Brute runs, reels and pulls by its own numbers.
//
// Waking: with wakeRadius above 0 an enemy stands still (kinematic) from Setup
// until the player first comes closer than wakeRadius; from then on it behaves as
// above. The first enemies of a level thus wait for the player.
//
// Death: OnDie (on deathHandler.onDie) releases the tether, gives mainRenderer
// deadMat and, 2 seconds later, hands the object back to its pool through
// PoolsManager::ReleaseObject (a copy that is not pooled is destroyed there).
// Giving it back instead of destroying it keeps the pool's sets bounded.
//
// Pooled copies keep their identity between uses, so whatever a use attached is
// undone when the copy is given back (OnRelease): the enemy unregisters from the
// AIManager, lets go of the player, removes its joint and drops both onDie
// subscriptions it holds. Those are tokens, so subscribing again replaces the
// previous one instead of adding a second handler:
//   - its own OnDie subscription, made by Setup;
//   - killSubscription, the slot for the core controller's kill counting:
//         ai->killSubscription = ai->deathHandler->onDie.Subscribe([..] { OnKillAi(ai); });
//     Registering the same enemy again replaces the previous handler, so each
//     death is counted once whatever the pool's or the registry's history.
// Setup registers with the AIManager once per use (a destroyed enemy unregisters
// in OnDestroy). Giving the copy back, and taking it again, clears the run state
// and restores the authored body constraints, kinematic flag and materials; Setup
// then starts the new use.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/AIManager.h"
#include "game/characters/DeathHandler.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreDef.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Varn::Toolkit {
class SeededRandom;
}

class Player;

class AI : public CoreBehaviour, public Varn::Toolkit::PooledObjectListener {
public:
    ENGINE_COMPONENT(AI)

    /// The enemy's physics body; authored.
    engine::Ref<engine::Rigidbody> body;
    /// The visible tether (2 points); hidden except while throwing and tethered; authored.
    engine::Ref<engine::LineRenderer> hookLine;
    /// The main mesh; gets deadMat at death; authored.
    engine::Ref<engine::MeshRenderer> mainRenderer;
    /// Seconds the hook takes to reach the player; authored.
    float hookDuration = 0;
    /// The look of a dead enemy; authored.
    engine::AssetRef<engine::MaterialAsset> deadMat;
    /// The enemy's death component; authored.
    engine::Ref<DeathHandler> deathHandler;
    /// Played by TryHitTarget; authored.
    engine::Ref<Varn::Toolkit::FX> hitFx;
    /// Animation controller ("RunningSpeed", "Hook", "Die"); authored.
    engine::Ref<engine::Animator> anim;
    /// This kind of enemy has its own tuning (ownAiDef) instead of CoreDef.ai; authored.
    bool useOwnAiDef = false;
    /// The own tuning when useOwnAiDef (its template field is not used); authored.
    AiDef ownAiDef;
    /// Counts towards the player's death while tethered; set by Setup, cleared by the revive.
    bool isActive = false;
    /// The player to chase; set by Setup.
    engine::Ref<Player> target;
    /// The tether while attached; none otherwise.
    engine::Ref<engine::SpringJoint> hookJoint;
    /// Where the tether ends on the player, in the local space of its hookBone.
    glm::vec3 hookLocalBonePos{0.0f};
    /// Game time until which automatic ejection is suppressed.
    float protectAutoEjectUntil = 0;
    /// Game time of the last TryHitTarget hit.
    float lastHitTime = -3.4028235e38f;

    /// The core controller's kill counting on deathHandler.onDie (see the header
    /// comment); dropped when the copy goes back to its pool.
    engine::Subscription killSubscription;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("body", &AI::body);
        f.Field("hookLine", &AI::hookLine);
        f.Field("mainRenderer", &AI::mainRenderer);
        f.Field("hookDuration", &AI::hookDuration);
        f.Field("deadMat", &AI::deadMat);
        f.Field("deathHandler", &AI::deathHandler);
        f.Field("hitFx", &AI::hitFx);
        f.Field("anim", &AI::anim);
        f.Field("useOwnAiDef", &AI::useOwnAiDef);
        f.Field("ownAiDef", &AI::ownAiDef);
        f.Field("isActive", &AI::isActive, engine::NotAuthored);
        f.Field("target", &AI::target, engine::NotAuthored);
        f.Field("Hooking", &AI::hooking_, engine::NotAuthored);
        f.Field("Hooked", &AI::hooked_, engine::NotAuthored);
        f.Field("Ejected", &AI::ejected_, engine::NotAuthored);
        f.Field("hookJoint", &AI::hookJoint, engine::NotAuthored);
        f.Field("hookLocalBonePos", &AI::hookLocalBonePos, engine::NotAuthored);
        f.Field("protectAutoEjectUntil", &AI::protectAutoEjectUntil, engine::NotAuthored);
        f.Field("lastHitTime", &AI::lastHitTime, engine::NotAuthored);
        f.Field("Woken", &AI::awake_, engine::NotAuthored);
    }

    /// The hook is in flight.
    bool Hooking() const { return hooking_; }
    /// The tether was attached; stays set after it is released.
    bool Hooked() const { return hooked_; }
    /// An ejection has started.
    bool Ejected() const { return ejected_; }
    /// The player has come within wakeRadius since Setup (always, with no wakeRadius).
    bool IsAwake() const { return awake_; }

    /// The tuning of this enemy: ownAiDef when useOwnAiDef, else CoreDef.ai; none
    /// without definitions.
    const AiDef* Def() const;

    /// Starts a use: active, hook line hidden, OnDie on deathHandler.onDie,
    /// registered with the AIManager.
    void Setup(Player* target);
    /// A fling: an impulse, a longer rope (up to joinMaxDist), no automatic
    /// ejection for protectAutoEjectDelay seconds.
    void Throw(const glm::vec3& throwForce, float addLenght, float protectAutoEjectDelay);
    /// The ejection routine: Ejected, wait `delay`, release the tether, wait
    /// deathAfterEjectDelay, die. Start it with StartRoutine (or use Eject).
    engine::Routine Ejection(float delay);
    /// Starts Ejection(delay).
    void Eject(float delay);
    /// protectAutoEjectUntil = now + delay.
    void ProtectAutoEject(float delay);

    /// Lets go of the player: OnUnHooked, joint removed, line hidden, "Die" trigger.
    void UnHook();
    /// Attaches the tether to the player's body (not when dead).
    void Hook(const glm::vec3& connectedAnchor);
    /// The hook throw: the line's tip flies to the player for hookDuration, then Hook.
    engine::Routine HookRoutine();
    /// Keeps where `connectedAnchor` (player's local space) meets the hook bone's
    /// axis, in the bone's local space, as hookLocalBonePos; answers it.
    glm::vec3 InitHookBoneDelta(const glm::vec3& connectedAnchor);
    /// hookLocalBonePos in world space (follows the bone's animation).
    glm::vec3 GetHookWorldPos() const;
    void CheckHook(float distanceToTarget);
    void CheckMove(float distanceToTarget);
    /// The tether's frame: line, reeling in, automatic ejection by speed.
    void UpdateHook();
    /// Hits the player's health once per reHitDelay.
    void TryHitTarget();
    /// Subscribed to deathHandler.onDie.
    void OnDie();

    /// The generator of the connected-anchor heights (cosmetic, shared).
    static Varn::Toolkit::SeededRandom& HookRandom();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnRelease() override;
    void OnReset() override;

private:
    engine::Routine DelayedRelease(float delay);
    void Unregister();
    void ResetUseState();

    bool hooking_ = false;
    bool hooked_ = false;
    bool ejected_ = false;
    bool awake_ = false;
    // The last CheckMove stood the enemy still (kinematic body, "RunningSpeed" 0):
    // while it stays beyond the chase radius there is nothing more to set.
    bool standing_ = false;
    bool authoredSaved_ = false;      // Awake has kept the authored body settings and materials
    engine::Ref<AIManager> manager_;  // the manager this use registered with
    engine::Subscription dieSubscription_;
    engine::RigidbodyConstraints authoredConstraints_ = engine::RigidbodyConstraints::None;
    bool authoredKinematic_ = false;
    std::vector<std::shared_ptr<engine::Material>> authoredMaterials_;
};
