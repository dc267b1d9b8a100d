#pragma once
// Player: the character the user steers, with its special attack.
//
// Joystick: InputMove turns a drag into the body's requested velocity (screen x →
// world x, screen y → world z, scaled by maxMoveSpeed × ratio × SpeedRatio) and
// faces it; inside the dead zone (ratio <= 0.01) only LastMoveSpeed is cleared, so
// the character keeps running as it was. InputUp stops and, when CanAttack,
// launches the special attack; InputCancel only stops.
//
// Tethers: enemies report themselves through OnHooked / OnUnHooked. Every change
// recomputes SpeedRatio from HealthRatio (full speed above reduceSpeedHealthRatio,
// then linear down to minSpeedRatio), re-arms the win detector (CanWin = true) and
// kills the player once maxHookedAi active enemies hang on. Die is once-only and
// refused after a win; Revive deactivates the tethered enemies (they stop counting
// for death) and throws them off with a forced attack.
//
// Special attack (Attack): the forward throw (a wind-up push, then after
// specialThrowFrontDelay a fling along the facing, after which enemies are ejected:
// all when forced or when few are tethered, else each by chance), the throw around
// (a sideways push of each enemy), and the building ray cast ahead after
// specialAttackBuildingDelay, which damages every building it crosses. CanAttack is
// false while a forward throw runs. The "Win" trigger of a win with tethered
// enemies waits for the forward throw's end (never set without a forward throw).
//
// The fling (the forward throw's second push) plays flingSound under the player when
// it throws at least one enemy; a release with nothing tethered is silent.
//
// Creation: the definitions' healthDef replaces the health handler's own record
// when it is set (maxHP > 0). A maxHookedAi below 1 counts as 1. The chance
// ejections draw from EjectRandom(), not from the seeded level generator.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/HealthHandler.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/IInputsListener.h"
#include "toolkit/fx/SFX.h"
#include "toolkit/random/SeededRandom.h"

class AI;
struct PlayerDef;

class Player : public CoreBehaviour, public IInputsListener {
public:
    ENGINE_COMPONENT(Player)

    static constexpr int kAttackRaycastHitCount = 32;

    /// The physics companion; authored.
    engine::Ref<BodyCharacterController> bodyCharacterController;
    /// The skeleton bone where tethers end visually; authored.
    engine::Ref<engine::Node> hookBone;
    /// "RunningSpeed", "SpeedRatio", "Attack", "Die", "Win"; authored.
    engine::Ref<engine::Animator> anim;
    /// The win detector; authored.
    engine::Ref<WinHandler> winHandler;
    /// The health pool; authored.
    engine::Ref<HealthHandler> healthHandler;
    /// Played when the forward throw flings the tethered enemies; authored.
    Varn::Toolkit::SFX flingSound;
    /// Fired once when the player dies.
    engine::Event<> onDie;
    /// The tethered enemies, in tether order.
    std::vector<engine::Ref<AI>> hookedAis;
    /// Result buffer of the building ray.
    std::array<engine::RaycastHit, kAttackRaycastHitCount> attackRaycastHits{};

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("bodyCharacterController", &Player::bodyCharacterController);
        f.Field("hookBone", &Player::hookBone);
        f.Field("anim", &Player::anim);
        f.Field("winHandler", &Player::winHandler);
        f.Field("healthHandler", &Player::healthHandler);
        f.Field("flingSound", &Player::flingSound);
        f.Field("LastMoveSpeed", &Player::lastMoveSpeed_, engine::NotAuthored);
        f.Field("SpeedRatio", &Player::speedRatio_, engine::NotAuthored);
        f.Field("CanAttack", &Player::canAttack_, engine::NotAuthored);
        f.Field("Dead", &Player::dead_, engine::NotAuthored);
    }

    /// The last velocity asked for by the joystick; zero when released or idle.
    glm::vec3 LastMoveSpeed() const { return lastMoveSpeed_; }
    /// Speed factor 0..1 from the tether count.
    float SpeedRatio() const { return speedRatio_; }
    /// A release may launch the special attack (not during a forward throw).
    bool CanAttack() const { return canAttack_; }
    bool Dead() const { return dead_; }
    int HookedAiCount() const { return static_cast<int>(hookedAis.size()); }
    /// 1 − HookedAiCount / maxHookedAi (the health gauge).
    float HealthRatio() const;

    // IInputsListener.
    void InputDown() override;
    void InputMove(const glm::vec3& moveDir, float ratio) override;
    void InputUp() override;
    void InputCancel() override;

    void OnHooked(AI* e);
    void OnUnHooked(AI* e);
    void OnAiCountUpdated();
    /// Tethered enemies whose isActive is set.
    int GetHookedAisCountActive() const;
    void UpdateSpeed();

    void Die();
    void Revive();
    /// Subscribed to winHandler.onWin.
    void OnWin();

    /// The special attack: forward throw, throw around, building ray, "Attack".
    void Attack(bool forceEject, std::function<void()> onAttackDone);
    /// Starts the forward-throw routine alone.
    void ThrowFront(bool forceEject, std::function<void()> onAttackDone);
    engine::Routine ThrowFrontRoutine(bool forceEject, std::function<void()> onAttackDone);
    /// Sideways push of every tethered enemy, all in the same rotational sense.
    void ThrowAround();
    engine::Routine AttackBuildings();

    /// The draws of the forward throw's chance ejections: one generator shared by
    /// every player, outside the seeded level generation (tests may reseed it).
    static Varn::Toolkit::SeededRandom& EjectRandom();

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    const PlayerDef* Def() const;
    /// Copies hookedAis into flingScratch_ (throws walk the copy).
    void SnapshotHooked();

    glm::vec3 lastMoveSpeed_{0.0f};
    float speedRatio_ = 1;
    bool canAttack_ = true;
    bool dead_ = false;
    int frontThrowsRunning_ = 0;
    engine::Subscription winSubscription_;
    std::vector<engine::Ref<AI>> flingScratch_;  // reused, no allocation once warm
    std::vector<engine::Ref<AI>> ejectScratch_;
};
