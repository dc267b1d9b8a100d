// Enemies of different kinds and a safe start: an enemy with its own tuning (the
// Brute's way) pulls the player by its own spring, a woken enemy waits for the
// player, a hit-point pool lets an enemy survive its first building, and a spawner
// keeps its enemies out of the clear radius around the start tile. The shipped
// Brute is checked to carry tuning of its own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Fields.h"
#include "game/characters/DeathZone.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundMapText.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"
#include "tests/game/characters/AIFixture.h"

namespace ai_test {
namespace {

class EnemyKindsTest : public AIFixture {
protected:
    /// How far the player, standing, is dragged in `seconds` towards an enemy
    /// (with `own` tuning when given) tethered at x = 2.8 that then holds its
    /// ground (kinematic), the tether reeling in.
    float DraggedOver(double seconds, const AiDef* own)
    {
        player->GetNode().SetPosition(glm::vec3(0.0f));
        AI* ai = Spawn({2.8f, 0, 0});
        ai->useOwnAiDef = own != nullptr;  // on the copy: the pool reuses one copy for both
        if (own) ai->ownAiDef = *own;
        for (int i = 0; i < 100 && !ai->Hooked(); ++i) Steps(1);
        EXPECT_TRUE(ai->Hooked());
        EXPECT_EQ(ai->Def(), own ? &ai->ownAiDef : &def->ai);
        ai->body->SetIsKinematic(true);
        const float x0 = player->GetNode().Position().x;
        Run(seconds);
        const float dragged = player->GetNode().Position().x - x0;
        PoolsManager::ReleaseObject(&ai->GetObject());
        Steps(1);
        return dragged;
    }
};

TEST_F(EnemyKindsTest, AnEnemyWithItsOwnTuningPullsThePlayerHarder)
{
    AiDef brute = def->ai;
    brute.joinSpring = def->ai.joinSpring * 3;
    brute.hookGetCloserSpeed = def->ai.hookGetCloserSpeed * 2;

    const float grunt = DraggedOver(1.0, nullptr);
    const float strong = DraggedOver(1.0, &brute);
    EXPECT_GT(grunt, 0.0f) << "a tethered enemy drags the player towards it";
    EXPECT_GT(strong, grunt * 1.3f) << "CoreDef.ai " << grunt << ", own tuning " << strong;
}

TEST_F(EnemyKindsTest, ASleepingEnemyStandsUntilThePlayerComesWithinItsWakeRadius)
{
    def->ai.wakeRadius = 6;
    AI* ai = Spawn({8.0f, 0, 0});  // inside the activation radius (10), outside the wake radius
    Run(0.5);
    EXPECT_FALSE(ai->IsAwake());
    EXPECT_TRUE(ai->body->isKinematic);
    EXPECT_FLOAT_EQ(ai->GetNode().Position().x, 8.0f);

    player->GetNode().SetPosition({2.5f, 0, 0});  // 5.5 away
    Steps(2);
    EXPECT_TRUE(ai->IsAwake());
    player->GetNode().SetPosition({-1.0f, 0, 0});  // 9 away: out of the wake radius, still in reach
    const float before = ai->GetNode().Position().x;
    Run(0.3);
    EXPECT_LT(ai->GetNode().Position().x, before - 0.5f) << "once awake it chases as usual";

    PoolsManager::ReleaseObject(&ai->GetObject());
    player->GetNode().SetPosition(glm::vec3(0.0f));
    AI* again = Spawn({8.0f, 0, 0});
    EXPECT_FALSE(again->IsAwake()) << "a new use of the copy sleeps again";

    def->ai.wakeRadius = 0;
    AI* plain = Spawn({0, 0, 8.0f});
    EXPECT_TRUE(plain->IsAwake()) << "no wake radius: awake from the start";
}

TEST_F(EnemyKindsTest, AHitPointPoolLetsAnEnemySurviveItsFirstBuilding)
{
    auto* pool = tmpl->GetObject().AddComponent<HealthHandler>();
    pool->def.maxHP = 2;
    tmpl->deathHandler->health = pool;
    engine::Object* building = app.GetScene().CreateObject("Building", &game->GetNode());
    building->AddComponent<DeathZone>();

    for (int use = 0; use < 2; ++use) {  // the pool is filled again for each use
        SCOPED_TRACE(use);
        AI* ai = Spawn({0, 0, 20.0f});
        DeathHandler* death = ai->deathHandler.Get();
        death->CheckDeath(building);
        EXPECT_FALSE(death->Dead());
        EXPECT_FLOAT_EQ(ai->deathHandler->health->Health(), 1.0f);
        death->CheckDeath(building);
        EXPECT_TRUE(death->Dead());
        PoolsManager::ReleaseObject(&ai->GetObject());
        Steps(1);
    }
}

TEST_F(EnemyKindsTest, SpawnPositionsInsideTheStartClearRadiusAreNotUsed)
{
    // A 3 x 8 ground whose start tile is (1, 0) and end tile (1, 7): centres at
    // (3, 0, 1) and (3, 0, 15).
    engine::Object* tile = engine::Object::Create("Tile", nullptr);
    def->ground.tilesSize = 2;
    def->ground.tileTemplate = tile->AddComponent<GroundTileTemplate>();
    def->startClearRadius = 5;
    engine::Object* sectionObj = app.GetScene().CreateObject("Clearing", &game->GetNode());
    Section* section = sectionObj->AddComponent<Section>();
    engine::Object* groundObj = app.GetScene().CreateObject("Ground", &sectionObj->GetNode());
    GroundGenerator* ground = groundObj->AddComponent<GroundGenerator>();
    GroundMapText::Map map;
    GroundMapText::Error error;
    ASSERT_TRUE(GroundMapText::Parse(".E.\n###\n###\n###\n###\n###\n###\n.S.\n", map, error));
    GroundMapText::Apply(map, *ground);
    section->Setup(def.get(), false);
    ASSERT_NE(ground->StartPos(), nullptr);

    engine::Object* spawnerObj = app.GetScene().CreateObject("Row", &sectionObj->GetNode());
    spawnerObj->GetNode().SetPosition({3, 0, 3});  // (3, 3) 2 away, (3, 5) 4 away, (3, 7) 6 away
    AiSpawner* spawner = spawnerObj->AddComponent<AiSpawner>();
    spawner->forceTemplate = tmpl.Get();
    spawner->xCount = 1;
    spawner->zCount = 3;
    spawner->spacing = 2;

    const std::vector<AiSpawner::NearStartPoint> near = AiSpawner::NearStart(*section, *def);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0].spawner, "Row");
    EXPECT_NEAR(near[0].distance, 2.0f, 1e-4f);
    EXPECT_NEAR(near[1].point.z, 5.0f, 1e-4f);

    log.Clear();
    spawner->Spawn(player, dynamicCont);
    ASSERT_EQ(manager->allAis.size(), 1u);
    EXPECT_NEAR(manager->allAis[0]->GetNode().Position().z, 7.0f, 1e-4f);
    const std::vector<std::string> warnings = log.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "AiSpawner Row of section Clearing: the spawn position (3, 3) is 2 from the start tile, inside "
              "CoreDef.startClearRadius 5: not used");

    // With the section mirrored along z the player starts on the END tile: the
    // content check counts it too.
    spawnerObj->GetNode().SetPosition({3, 0, 7});
    EXPECT_EQ(AiSpawner::NearStart(*section, *def).size(), 1u) << "(3, 11) is 4 from the end tile";
    engine::DestroyImmediate(tile);
}

TEST(ShippedBruteTest, TheBruteCarriesItsOwnSlowerHeavierTuning)
{
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    {
        std::vector<engine::ContentError> errors;
        auto core = engine::Assets::Load<CoreDef>("defs/Core.json", &errors);
        engine::Object* brute = engine::Assets::LoadTemplate("templates/characters/Brute.json", &errors);
        engine::Object* grunt = engine::Assets::LoadTemplate("templates/characters/Grunt.json", &errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        ASSERT_TRUE(core && brute && grunt);
        const AI* b = brute->GetComponent<AI>();
        const AI* g = grunt->GetComponent<AI>();
        ASSERT_TRUE(b && g);
        EXPECT_FALSE(g->useOwnAiDef) << "Grunts keep CoreDef.ai";
        ASSERT_TRUE(b->useOwnAiDef);
        const AiDef& own = b->ownAiDef;
        EXPECT_LT(own.moveSpeed, core->ai.moveSpeed);
        EXPECT_GT(own.joinSpring, core->ai.joinSpring);
        EXPECT_GT(own.hookGetCloserSpeed, core->ai.hookGetCloserSpeed);
        EXPECT_GT(b->body->mass, g->body->mass);
        ASSERT_TRUE(b->deathHandler && b->deathHandler->health);
        EXPECT_GT(b->deathHandler->health->def.maxHP, 1.0f);
    }
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(previousRoot);
}

TEST(AiDefContentTest, ANegativeValueNamesTheFileAndTheField)
{
    const std::string previousRoot = engine::Assets::ContentRoot();
    const std::string dir = ::testing::TempDir() + "/aidef_content";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir + "/Kind.json") << R"({"$type": "Template", "root": {"name": "Kind", "components": [
            {"$type": "AI", "useOwnAiDef": true, "ownAiDef": {"moveSpeed": 3, "joinSpring": -5}}]}})";
    }
    engine::Assets::SetContentRoot(dir);
    std::vector<engine::ContentError> errors;
    engine::Assets::LoadTemplate("Kind.json", &errors);
    ASSERT_FALSE(errors.empty());
    const std::string text = errors.front().ToString();
    EXPECT_NE(text.find("Kind.json"), std::string::npos) << text;
    EXPECT_NE(text.find("ownAiDef"), std::string::npos) << text;
    EXPECT_NE(text.find("\"joinSpring\" must not be negative"), std::string::npos) << text;
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(previousRoot);
}

}  // namespace
}  // namespace ai_test
