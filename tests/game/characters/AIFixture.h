#pragma once
// Shared set-up of the enemy tests: a running application with physics, a game root
// carrying the run's definitions (enemy tuning made in code), a pools manager, the
// enemy registry, a dynamic container, a player standing at the origin, and an
// enemy template kept outside the scene (pooled, with a body, a death handler, a
// tether line and an animator with "RunningSpeed", "Hook" and "Die").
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
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/AiSpawner.h"
#include "game/characters/BodyCharacterController.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/HealthHandler.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "tests/support/TestAnimatorController.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

namespace ai_test {

class AIFixture : public ::testing::Test {
protected:
    using PoolsManager = Varn::Toolkit::Pooling::PoolsManager;
    using PooledObject = Varn::Toolkit::Pooling::PooledObject;

    static constexpr double kFrame = 0.02;  // one fixed step a frame

    AIFixture()
    {
        engine::Time::Reset();
        def = std::make_shared<CoreDef>();
        def->levels.resize(1);
        def->player.maxHookedAi = 10;  // the player outlives every test's tethers
        AiDef& ai = def->ai;
        ai.moveActivationRadius = 10;
        ai.moveSpeed = 4;
        ai.hookMaxRadius = 3;
        ai.hookGetCloserSpeed = 1.5f;
        ai.hookClosedDist = 1.6f;
        ai.hitDamages = 8;
        ai.reHitDelay = 0.8f;
        ai.joinSpring = 40;
        ai.joinDamper = 2;
        ai.joinMaxDist = 8;
        ai.joinTolerance = 0.05f;
        ai.joinAnchor = {0, 0.8f, 0};
        ai.joinConnectedAnchorYMin = 0.6f;
        ai.joinConnectedAnchorYMax = 1.2f;
        ai.autoEjectMinSpeed = 14;
        ai.deathAfterEjectDelay = 0.3f;

        engine::Scene& scene = app.GetScene();
        game = scene.CreateObject("Game");
        game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "test");

        engine::Object* poolsObj = scene.CreateObject("Pools", &game->GetNode());
        poolsObj->SetActive(false);
        pools = poolsObj->AddComponent<PoolsManager>();
        pools->poolsContainer = &scene.CreateObject("PoolsContainer", &poolsObj->GetNode())->GetNode();
        poolsObj->SetActive(true);

        manager = scene.CreateObject("AIManager", &game->GetNode())->AddComponent<AIManager>();
        dynamicCont = &scene.CreateObject("Dynamic", &game->GetNode())->GetNode();
        player = MakePlayer();
        tmpl = MakeEnemyTemplate();
    }
    ~AIFixture() override
    {
        if (tmpl) engine::DestroyImmediate(&tmpl->GetObject());
    }

    /// The player stand-in: a player on a body with its physics companion and a
    /// health pool, standing at the origin with nothing requested.
    Player* MakePlayer()
    {
        engine::Object* o = app.GetScene().CreateObject("Player", &game->GetNode());
        o->SetActive(false);
        o->AddComponent<engine::SphereCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto* controller = o->AddComponent<BodyCharacterController>();
        controller->body = body;
        auto* health = o->AddComponent<HealthHandler>();
        health->def.maxHP = 100;
        Player* p = o->AddComponent<Player>();
        p->bodyCharacterController = controller;
        p->healthHandler = health;
        engine::Object* bone = app.GetScene().CreateObject("HookBone", &o->GetNode());
        bone->GetNode().SetLocalPosition({0, 1, 0});
        p->hookBone = &bone->GetNode();
        o->SetActive(true);
        return p;
    }

    AI* MakeEnemyTemplate()
    {
        engine::Object* o = engine::Object::Create("Enemy", nullptr);
        o->AddComponent<PooledObject>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;  // no ground here: the enemy keeps to its plane until tethered
        body->constraints =
            engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
        o->AddComponent<engine::SphereCollider>();
        auto* death = o->AddComponent<DeathHandler>();
        auto* line = o->AddComponent<engine::LineRenderer>();
        auto* anim = o->AddComponent<engine::Animator>();
        anim->controller = EnemyController();
        auto* look = o->AddComponent<engine::MeshRenderer>();
        look->SetSharedMaterial(aliveMat);
        AI* ai = o->AddComponent<AI>();
        ai->body = body;
        ai->deathHandler = death;
        ai->hookLine = line;
        ai->anim = anim;
        ai->mainRenderer = look;
        auto dead = std::make_shared<engine::MaterialAsset>();
        dead->name = "Dead";
        ai->deadMat = engine::AssetRef<engine::MaterialAsset>(dead, "test/Dead.json");
        ai->hookDuration = 0.2f;
        return ai;
    }

    static engine::AssetRef<engine::AnimatorController> EnemyController()
    {
        using T = engine::AnimatorControllerParameterType;
        return tftest::MakeAnimatorController({{"RunningSpeed", T::FLOAT}, {"Hook", T::TRIGGER}, {"Die", T::TRIGGER}},
                                              "test/Enemy.json");
    }

    /// One enemy from the pool at `pos`, set up against the player (as a spawner does).
    AI* Spawn(const glm::vec3& pos)
    {
        AI* ai =
            PoolsManager::InstantiateTemplate(tmpl.Get(), dynamicCont, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), false);
        ai->GetNode().SetPosition(pos);
        ai->GetObject().SetActive(true);
        ai->Setup(player);
        return ai;
    }

    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Step(kFrame);
    }
    /// Steps until `seconds` of game time have passed.
    void Run(double seconds) { Steps(static_cast<int>(seconds / kFrame + 0.5)); }

    static float Distance(const AI* ai, const Player* p)
    {
        return glm::distance(ai->GetNode().Position(), p->GetNode().Position());
    }

    const PoolsManager::Pool& EnemyPool() const { return pools->Pools().at(tmpl->GetObject().GetInstanceID()); }

    engine::LogCapture log;
    engine::Application app;
    std::shared_ptr<CoreDef> def;
    engine::Object* game = nullptr;
    PoolsManager* pools = nullptr;
    AIManager* manager = nullptr;
    engine::Node* dynamicCont = nullptr;
    Player* player = nullptr;
    std::shared_ptr<engine::Material> aliveMat = std::make_shared<engine::Material>("Lit");
    engine::Ref<AI> tmpl;
};

}  // namespace ai_test
