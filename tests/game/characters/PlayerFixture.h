#pragma once
// Shared set-up of the player tests: a running application with physics (no
// gravity), a game root carrying the run's definitions, a player at the origin
// facing +z (body, physics companion, health, win detector and an animator with
// "RunningSpeed", "SpeedRatio", "Attack", "Die", "Win"), and real enemies that
// stand still until a test tethers them with Tether().
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Application.h"
#include "engine/render/LineRenderer.h"
#include "game/characters/AI.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/HealthHandler.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "tests/support/TestAnimatorController.h"

namespace player_test {

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;  // one fixed step a frame

    PlayerFixture()
    {
        engine::Time::Reset();
        engine::PhysicsWorld::Of(app.GetScene()).SetGravity(glm::vec3(0.0f));
        def = std::make_shared<CoreDef>();
        def->levels.resize(1);
        PlayerDef& p = def->player;
        p.maxMoveSpeed = 6;
        p.minSpeedRatio = 0.3f;
        p.reduceSpeedHealthRatio = 0.6f;
        p.maxHookedAi = 5;
        p.specialAttackBuildingDamages = 4;
        p.specialAttackBuildingMaxDist = 20;
        p.specialAttackBuildingDelay = 0.3f;
        p.specialAttackBuildingHeight = 1;
        p.specialThrowFront = true;
        p.specialThrowBackForce = -2;
        p.specialThrowFrontDelay = 0.2f;
        p.specialThrowFrontForce = 10;
        p.specialThrowFrontAddLenght = 1;
        p.specialThrowEjectChance = 0;
        p.specialThrowEjectDelay = 0.1f;
        p.specialThrowAutoEjectProtectionDelay = 1;
        p.specialThrowEjectAllCount = 0;
        p.specialThrowAround = false;
        p.specialThrowAroundForce = 5;
        p.specialThrowAroundAddLenght = 0.5f;
        AiDef& ai = def->ai;
        ai.hookMaxRadius = 0;  // enemies never hook or run by themselves
        ai.moveActivationRadius = 0;
        ai.hookClosedDist = 1;
        ai.joinSpring = 40;
        ai.joinMaxDist = 10;
        ai.joinAnchor = {0, 0, 0};
        ai.autoEjectMinSpeed = 1e6f;
        ai.deathAfterEjectDelay = 0.2f;

        game = app.GetScene().CreateObject("Game");
        game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "test");
    }

    /// Nothing is logged on the way: a misnamed animator parameter or a missing
    /// definition would show here.
    void TearDown() override
    {
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{});
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
    }

    /// Builds the player (after a test has adjusted `def`).
    Player* MakePlayer(float authoredMaxHp = 50)
    {
        engine::Object* o = app.GetScene().CreateObject("Player", &game->GetNode());
        o->SetActive(false);
        o->AddComponent<engine::SphereCollider>();
        body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto* controller = o->AddComponent<BodyCharacterController>();
        controller->body = body;
        auto* health = o->AddComponent<HealthHandler>();
        health->def.maxHP = authoredMaxHp;
        auto* win = o->AddComponent<WinHandler>();
        auto* anim = o->AddComponent<engine::Animator>();
        anim->controller = PlayerController();
        player = o->AddComponent<Player>();
        player->bodyCharacterController = controller;
        player->healthHandler = health;
        player->winHandler = win;
        player->anim = anim;
        o->SetActive(true);
        return player;
    }

    /// A standing enemy at `pos`, set up against the player.
    AI* MakeEnemy(const glm::vec3& pos)
    {
        engine::Object* o = app.GetScene().CreateObject("Enemy", &game->GetNode());
        o->SetActive(false);
        o->GetNode().SetPosition(pos);
        auto* b = o->AddComponent<engine::Rigidbody>();
        b->useGravity = false;
        o->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        AI* ai = o->AddComponent<AI>();
        ai->body = b;
        ai->deathHandler = o->AddComponent<DeathHandler>();
        ai->hookLine = o->AddComponent<engine::LineRenderer>();
        o->SetActive(true);
        ai->Setup(player);
        return ai;
    }

    /// An enemy at `pos` whose tether is attached at once.
    AI* Tether(const glm::vec3& pos)
    {
        AI* ai = MakeEnemy(pos);
        ai->Hook(glm::vec3(0.0f));
        return ai;
    }

    static engine::AssetRef<engine::AnimatorController> PlayerController()
    {
        using T = engine::AnimatorControllerParameterType;
        return tftest::MakeAnimatorController({{"RunningSpeed", T::FLOAT},
                                               {"SpeedRatio", T::FLOAT},
                                               {"Attack", T::TRIGGER},
                                               {"Die", T::TRIGGER},
                                               {"Win", T::TRIGGER}},
                                              "test/Player.json");
    }

    bool TriggerSet(const char* name) const { return player->anim->IsTriggerSet(name); }
    BodyCharacterController* Controller() const { return player->bodyCharacterController.Get(); }

    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Step(kFrame);
    }
    /// Steps until `seconds` of game time have passed.
    void Run(double seconds) { Steps(static_cast<int>(seconds / kFrame + 0.5)); }

    engine::LogCapture log;
    engine::Application app;
    std::shared_ptr<CoreDef> def;
    engine::Object* game = nullptr;
    engine::Rigidbody* body = nullptr;
    Player* player = nullptr;
};

}  // namespace player_test
