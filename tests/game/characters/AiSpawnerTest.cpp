// The spawner's grid, the enemies it takes from their pool, and what a pooled enemy
// leaves behind between uses: every death scores once whatever the pool's history,
// and the pool stays the same size over a long session.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/AppConfigScope.h"
#include "game/app/GameAppConfig.h"
#include "tests/game/characters/AIFixture.h"

namespace ai_test {
namespace {

// Drives a spawner built in the test scene and follows its enemies from the pool into play and
// back again. Spawning puts them under the dynamic container and into the manager's registry, and
// the helpers read both places. Kill counting is attached by walking that registry, so it has to
// be registered after each spawn and again for each new use of an enemy. The kill total is shared
// by all uses within one test, so a subscription surviving from an earlier use would show up as an
// extra kill.
class AiSpawnerTest : public AIFixture {
protected:
    // The position is a world position, so a caller with a scaled parent has to set the local one
    // afterwards. The template is forced here, which keeps the spawner independent of the default
    // in the definition.
    AiSpawner* MakeSpawner(const glm::vec3& pos, int xCount, int zCount, float spacing, engine::Node* parent = nullptr)
    {
        engine::Object* o = app.GetScene().CreateObject("Spawner", parent ? parent : &game->GetNode());
        o->GetNode().SetPosition(pos);
        AiSpawner* s = o->AddComponent<AiSpawner>();
        s->forceTemplate = tmpl.Get();
        s->xCount = xCount;
        s->zCount = zCount;
        s->spacing = spacing;
        return s;
    }
    /// The enemies under the dynamic container, in sibling order.
    std::vector<AI*> Spawned() const
    {
        std::vector<AI*> found;
        dynamicCont->GetObject().GetComponentsInChildren(found);
        return found;
    }
    /// The core controller's kill counting, as it attaches it to each registered enemy.
    void RegisterKills()
    {
        // Assigning to killSubscription replaces the subscription held there, so walking the
        // registry twice leaves one kill handler for each enemy.
        for (const engine::Ref<AI>& ai : manager->allAis)
            ai->killSubscription = ai->deathHandler->onDie.Subscribe([this] { ++kills; });
    }
    int kills = 0;
};

TEST_F(AiSpawnerTest, GridPointsInOrderOnThePlainAndTheMirroredSpawner)
{
    engine::Object* mirror = app.GetScene().CreateObject("MirroredSection", &game->GetNode());
    mirror->GetNode().SetLocalScale({-1, 1, 1});
    struct Case {
        const char* name;
        engine::Node* parent;
        int xCount;
        std::vector<glm::vec3> expected;
    };
    // Rows run fastest: from (10, 0, 5) with spacing 2, both z values 5 and 7 come out before x
    // moves on to 12. Under the mirrored parent the local x values 10, 12, 14 become -10, -12,
    // -14, while z and the order stay as they are.
    const std::vector<Case> cases = {
        {"plain", nullptr, 3, {{10, 0, 5}, {10, 0, 7}, {12, 0, 5}, {12, 0, 7}, {14, 0, 5}, {14, 0, 7}}},
        {"mirrored",
         &mirror->GetNode(),
         3,
         {{-10, 0, 5}, {-10, 0, 7}, {-12, 0, 5}, {-12, 0, 7}, {-14, 0, 5}, {-14, 0, 7}}},
        {"no columns", nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiSpawner* s = MakeSpawner({0, 0, 0}, c.xCount, 2, 2.0f, c.parent);
        // Replaces the world position given by MakeSpawner, so both spawners start from the same
        // local point and only the parent's scale differs.
        s->GetNode().SetLocalPosition({10, 0, 5});
        std::vector<glm::vec3> points;
        s->ForeachSpawnPos([&](const glm::vec3& p) { points.push_back(p); });
        // Must stop the test on a mismatch, because the loop below indexes the expected points by
        // the number received.
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(glm::distance(points[i], c.expected[i]), 0.0f, 1e-4f) << i;
    }
}

TEST_F(AiSpawnerTest, SpawnedEnemiesComeFromThePoolActiveRegisteredAndSetUp)
{
    AiSpawner* s = MakeSpawner({20, 0, 0}, 2, 2, 3.0f);
    s->Spawn(player, dynamicCont);
    const std::vector<AI*> spawned = Spawned();
    ASSERT_EQ(spawned.size(), 4u);
    ASSERT_EQ(manager->allAis.size(), 4u);
    for (size_t i = 0; i < spawned.size(); ++i) {
        AI* ai = spawned[i];
        EXPECT_EQ(manager->allAis[i].Get(), ai);
        EXPECT_TRUE(ai->GetObject().ActiveInHierarchy());
        EXPECT_TRUE(ai->isActive);
        EXPECT_EQ(ai->target.Get(), player);
        EXPECT_FALSE(ai->hookLine->Enabled());
        EXPECT_NE(ai->GetComponent<PooledObject>()->PoolId(), -1);
    }
    // The last of the 2 by 2 points is one spacing of 3 away from (20, 0, 0) on both axes.
    EXPECT_NEAR(glm::distance(spawned[3]->GetNode().Position(), glm::vec3(23, 0, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(EnemyPool().usedObjets.size(), 4u);
}

TEST_F(AiSpawnerTest, TheForcedTemplateWinsOverTheDefaultOne)
{
    AiSpawner* s = MakeSpawner({20, 0, 0}, 1, 1, 1.0f);
    // With neither a forced nor a default template, Spawn logs once and creates nothing.
    s->forceTemplate = nullptr;
    EXPECT_EQ(s->GetTemplate(), nullptr);
    s->Spawn(player, dynamicCont);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(log.Count("AiSpawner Spawner has no enemy template"), 1);

    def->ai.template_ = tmpl.Get();
    EXPECT_EQ(s->GetTemplate(), tmpl.Get());
    AI* other = MakeEnemyTemplate();
    s->forceTemplate = other;
    EXPECT_EQ(s->GetTemplate(), other);
    engine::DestroyImmediate(&other->GetObject());
}

TEST_F(AiSpawnerTest, AReusedEnemyDiesAndScoresOncePerUse)
{
    AiSpawner* s = MakeSpawner({20, 0, 0}, 1, 1, 1.0f);
    s->Spawn(player, dynamicCont);
    AI* ai = Spawned().at(0);
    RegisterKills();
    RegisterKills();    // the registry walked twice in one use: the slot replaces, it does not add
    ai->Setup(player);  // set up twice: one death handler, one registry entry
    // One handler is the enemy's own and one is the kill counter. If the repeated calls added
    // handlers instead, the count would be four.
    EXPECT_EQ(ai->deathHandler->onDie.Count(), 2u);
    EXPECT_EQ(manager->allAis.size(), 1u);

    ai->deathHandler->DieNow();
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(ai->mainRenderer->SharedMaterial(), ai->deadMat->SharedMaterial().get());
    Run(2.1);  // removed 2 seconds after death: back in its pool, unregistered
    EXPECT_FALSE(ai->GetObject().ActiveSelf());
    EXPECT_TRUE(manager->allAis.empty());
    EXPECT_EQ(EnemyPool().freeObjects.size(), 1u);
    EXPECT_EQ(ai->deathHandler->onDie.Count(), 0u);
    EXPECT_FALSE(ai->killSubscription.Active());

    s->Spawn(player, dynamicCont);
    // The free list held exactly this enemy, so the spawn has to take it; the pointer kept from
    // the first use is still good because release deactivates the object and does not destroy it.
    ASSERT_EQ(Spawned().at(0), ai);  // the same copy, alive again
    EXPECT_FALSE(ai->deathHandler->Dead());
    EXPECT_EQ(ai->mainRenderer->SharedMaterial(), aliveMat.get());
    RegisterKills();
    ai->deathHandler->DieNow();
    // One kill from each use. A first subscription that outlived the release would make it three.
    EXPECT_EQ(kills, 2);
    Run(2.1);
    EXPECT_TRUE(manager->allAis.empty());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());  // one removal per death
}

TEST_F(AiSpawnerTest, ATetheredEnemyGivenBackLetsGoAndComesBackFresh)
{
    AI* ai = Spawn({2.5f, 0, 0});
    // The limit of 50 frames turns a hook that never attaches into a failed assertion and not an
    // endless loop.
    for (int i = 0; i < 50 && !ai->Hooked(); ++i) Steps(1);
    ASSERT_TRUE(ai->Hooked());
    ASSERT_EQ(player->HookedAiCount(), 1);
    RegisterKills();

    // The enemy is still alive here, so the release itself, and no death, has to undo the tether,
    // the player's count and the registry entry.
    PoolsManager::ReleaseAllPooledChildren(dynamicCont);  // the run's clean-up
    EXPECT_EQ(player->HookedAiCount(), 0);
    EXPECT_EQ(ai->hookJoint.Get(), nullptr);
    EXPECT_TRUE(manager->allAis.empty());

    AI* again = Spawn({20, 0, 0});
    ASSERT_EQ(again, ai);
    EXPECT_FALSE(ai->Hooked());
    EXPECT_FALSE(ai->Hooking());
    EXPECT_FALSE(ai->Ejected());
    EXPECT_EQ(ai->body->constraints,
              engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(ai->deathHandler->onDie.Count(), 1u);  // its own handler only: the old kill counting is gone
    Steps(5);
    // A null hookJoint only shows that the reference was cleared; listing the components shows
    // that no joint is left on the reused object.
    std::vector<engine::SpringJoint*> joints;
    ai->GetObject().GetComponents(joints);
    EXPECT_TRUE(joints.empty());
    ai->deathHandler->DieNow();
    EXPECT_EQ(kills, 0);
}

TEST_F(AiSpawnerTest, ThePoolStaysBoundedOverManySpawnAndDeathCycles)
{
    AiSpawner* s = MakeSpawner({20, 0, 0}, 3, 2, 2.0f);
    constexpr int kCycles = 60;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        s->Spawn(player, dynamicCont);
        RegisterKills();
        Steps(1);
        for (AI* ai : Spawned()) ai->deathHandler->DieNow();
        Run(2.1);
        ASSERT_TRUE(manager->allAis.empty()) << cycle;
        ASSERT_EQ(EnemyPool().usedObjets.size(), 0u) << cycle;
        // All six enemies of the 3 by 2 grid must be free before the next cycle. The next spawn
        // can then be served without a new copy, which the total of 6 after 60 cycles confirms.
        ASSERT_EQ(EnemyPool().freeObjects.size(), 6u) << cycle;
    }
    EXPECT_EQ(EnemyPool().totalObjectsCount, 6);
    EXPECT_EQ(kills, 6 * kCycles);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

/// The "Enemy" layer is the game's (its AppConfig names it), not the engine's.
TEST_F(AiSpawnerTest, TheManagerKnowsTheEnemyLayer)
{
    {
        // The game's layer names hold until the closing brace; the second half of the test relies
        // on them being gone.
        const engine::AppConfigScope names(GameAppConfig());
        ASSERT_EQ(engine::PhysicsLayers::NameToLayer("Enemy"), 8);
        engine::Object* o = app.GetScene().CreateObject("GameManager");
        // AiLayer is a bit mask and not an index: layer 8 gives 256, and an unknown name gives an
        // empty mask.
        EXPECT_EQ(o->AddComponent<AIManager>()->AiLayer(), 1 << 8);
    }
    engine::Object* o = app.GetScene().CreateObject("EngineManager");
    EXPECT_EQ(o->AddComponent<AIManager>()->AiLayer(), 0);  // no layer of that name
}

}  // namespace
}  // namespace ai_test
