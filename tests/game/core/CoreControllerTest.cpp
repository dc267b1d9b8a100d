// The core controller on the shipped definitions (content/defs/Core.json): warm-ups
// and their seeds, mirroring, building replacement, the states and events, revive,
// the section passage, the run's player and enemies, and the level plan printed by
// --print-level.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/AiSpawner.h"
#include "game/characters/Building.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/IInputsListener.h"
#include "game/core/LevelPlan.h"
#include "game/core/ScoreController.h"
#include "game/core/Section.h"
#include "toolkit/pooling/PoolsManager.h"

namespace game_test {
namespace {

/// What a warm-up built: the sections' names, the mirror flags and every building
/// of the section with its position.
struct Built {
    // Template names in the order the level plays them. An empty template reference is recorded as
    // "?", so the later names keep their places when two snapshots are compared.
    std::vector<std::string> sections;
    bool mirrorX = false, mirrorZ = false;
    // Entries read name@x,z with the position in tenths of a unit: a building at x 1.26 and z -3
    // ends in "@13,-30". The list is compared in order, so a rebuild has to yield its buildings in
    // the same order too.
    std::vector<std::string> buildings;
    bool operator==(const Built&) const = default;
};

// SetUp loads the shipped definitions but builds no scene: a test calls Build() first, then a
// warm-up, and only then asks for the section or the player. `core` and `score` stay null until
// Build() and point into the scene that `app` owns.
class CoreControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Time::Reset();
        // The content root is static state shared by the whole test process, so the old one is
        // kept here before it is replaced and TearDown puts it back.
        previousRoot_ = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        std::vector<engine::ContentError> errors;
        shipped_ = engine::Assets::Load<CoreDef>("defs/Core.json", &errors);
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use `shipped_`
        // unchecked. The error list is tested first because front() on an empty vector is
        // undefined.
        ASSERT_TRUE(shipped_) << (errors.empty() ? "" : errors.front().ToString());
    }
    void TearDown() override
    {
        // The controller lives in the application's scene, so the pointer is dropped before the
        // application goes.
        core = nullptr;
        app.reset();
        engine::Assets::SetContentRoot(previousRoot_);
    }

    /// The game hierarchy: provider, controller, score and container (with `def`, the
    /// shipped definitions unless a test gives its own).
    void Build(std::shared_ptr<const CoreDef> def = nullptr)
    {
        if (!def) def = shipped_;
        // The new application is constructed before the assignment destroys the old one. A test
        // may therefore call Build() twice, but pointers taken from the first scene are dead
        // afterwards.
        app = std::make_unique<engine::Application>();
        engine::Scene& scene = app->GetScene();
        engine::Object* game = scene.CreateObject("Game");
        // The provider and the controller get the same definitions object, so a test that changes
        // its copy changes both. The path given here stays the shipped one even for a test's own
        // definitions.
        game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "defs/Core.json");
        engine::Object* pools = scene.CreateObject("Pools", &game->GetNode());
        // Switched off while it is put together, so that the pool manager has its container before
        // the object becomes active.
        pools->SetActive(false);
        pools->AddComponent<Varn::Toolkit::Pooling::PoolsManager>()->poolsContainer =
            &scene.CreateObject("FreeCopies", &pools->GetNode())->GetNode();
        pools->SetActive(true);
        scene.CreateObject("AIManager", &game->GetNode())->AddComponent<AIManager>();
        // Warm-ups put the sections, the player and the enemies below this object;
        // AWarmupEmptiesTheContainer counts its children.
        engine::Object* dyn = scene.CreateObject("Dynamic", &game->GetNode());
        score = scene.CreateObject("Score", &game->GetNode())->AddComponent<ScoreController>();
        engine::Object* ctl = scene.CreateObject("Core", &game->GetNode());
        ctl->SetActive(false);  // fields first: its creation reads them
        core = ctl->AddComponent<CoreController>();
        core->def = engine::AssetRef<CoreDef>(def, "defs/Core.json");
        core->scoreController = score;
        core->SetDynamicCont(dyn);
        ctl->SetActive(true);
    }
    // Reduces the built level to plain values, so that a snapshot stays comparable after the next
    // warm-up has destroyed the objects it was taken from.
    Built Snapshot() const
    {
        Built b;
        for (const auto& s : core->CurrentLevelTemplates()) b.sections.push_back(s ? s->GetObject().GetName() : "?");
        b.mirrorX = core->CurrentMirrorX();
        b.mirrorZ = core->CurrentMirrorZ();
        std::vector<Building*> buildings;
        if (Section* s = core->CurrentSection()) s->GetComponentsInChildren(buildings, false);
        for (Building* bl : buildings) {
            // A destroyed object stays in the hierarchy until the end of the frame. Without this
            // check a swapped-out building would be listed beside its replacement.
            if (bl->GetObject().IsDestroying()) continue;
            glm::vec3 p = bl->GetNode().Position();
            // Rounding to tenths keeps tiny floating-point differences between two builds from
            // making equal layouts look different.
            b.buildings.push_back(bl->GetObject().GetName() + "@" + std::to_string(int(std::round(p.x * 10))) + "," +
                                  std::to_string(int(std::round(p.z * 10))));
        }
        return b;
    }
    // Steps of a fixed 1/60 s make waits exact to count: 30 frames are 0.5 s, whatever the speed
    // of the machine.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) app->Step(1.0 / 60);
    }

    std::unique_ptr<engine::Application> app;
    CoreController* core = nullptr;
    ScoreController* score = nullptr;
    // Const, because it is the reference the tests compare with. A test that needs other values
    // copies the object and builds from the copy.
    std::shared_ptr<const CoreDef> shipped_;
    std::string previousRoot_;
};

TEST_F(CoreControllerTest, TheSameLevelRebuildsTheSameAndANewOneDrawsANewSeed)
{
    Build();
    core->Warmup(4);
    // One frame carries out the pending destruction, so the snapshot sees the settled level.
    Frames(1);
    const Built first = Snapshot();
    const int seed = core->CurrentSeed();
    // Two empty snapshots would compare equal, so without these two checks the repeats below could
    // pass with nothing built.
    ASSERT_FALSE(first.sections.empty());
    ASSERT_FALSE(first.buildings.empty());

    // Two repeats, so that a seed kept for one replay but redrawn on the next is noticed as well.
    for (int i = 0; i < 2; ++i) {
        core->Warmup(4);
        Frames(1);
        EXPECT_EQ(core->CurrentSeed(), seed);
        EXPECT_EQ(Snapshot(), first);
    }
    core->Warmup(5);
    EXPECT_NE(core->CurrentSeed(), seed);

    // Without replaySameLevels every warm-up draws a new seed.
    auto def = std::make_shared<CoreDef>(*shipped_);
    def->replaySameLevels = false;
    Build(def);
    core->Warmup(4);
    const int a = core->CurrentSeed();
    core->Warmup(4);
    EXPECT_NE(core->CurrentSeed(), a);
}

// Runs the planner and the real warm-up on the same level and seed and compares them section by
// section, by template identity and not just by name.
TEST_F(CoreControllerTest, TheLevelPlanMatchesWhatTheWarmupBuilds)
{
    Build();
    for (std::int64_t level : {0, 3, 4, 7, 9}) {
        SCOPED_TRACE(level);
        core->WarmupSeeded(level, 1234);
        const auto plan = LevelPlan::Plan(*shipped_, level, 1234);
        // Fatal, because the loop below indexes both lists with one counter and plan[0] is read
        // after it.
        ASSERT_EQ(plan.size(), core->CurrentLevelTemplates().size());
        for (size_t i = 0; i < plan.size(); ++i) EXPECT_EQ(plan[i].section, core->CurrentLevelTemplates()[i].Get());
        // The controller reports the mirroring of the current section, which is the first one
        // after a warm-up, so plan[0] is its counterpart.
        EXPECT_EQ(plan[0].mirrorX, core->CurrentMirrorX());
        EXPECT_EQ(plan[0].mirrorZ, core->CurrentMirrorZ());
        // Planning again from the same input must give identical JSON, so the planner may not
        // depend on state left by an earlier call.
        EXPECT_EQ(LevelPlan::ToJson(level, 1234, plan),
                  LevelPlan::ToJson(level, 1234, LevelPlan::Plan(*shipped_, level, 1234)));
    }
    // Same seed, different levels: this fails if the plan ignores the level number.
    EXPECT_NE(LevelPlan::ToJson(0, 0, LevelPlan::Plan(*shipped_, 0, 0))["sections"],
              LevelPlan::ToJson(7, 0, LevelPlan::Plan(*shipped_, 7, 0))["sections"]);
}

TEST_F(CoreControllerTest, ForcedSectionsAreNeverMirrored)
{
    Build();
    // A single seed could come out unmirrored by chance, so twenty are tried.
    for (int seed = 0; seed < 20; ++seed) {
        core->WarmupSeeded(10, seed);  // level index 10: three forced sections
        ASSERT_EQ(core->CurrentLevelTemplates().size(), 3u);
        EXPECT_EQ(core->CurrentLevelTemplates()[0]->GetObject().GetName(), "Alley");
        EXPECT_FALSE(core->CurrentMirrorX());
        EXPECT_FALSE(core->CurrentMirrorZ());
        EXPECT_EQ(core->CurrentSection()->GetNode().LocalScale(), glm::vec3(1.0f));
    }
}

TEST_F(CoreControllerTest, MirroringScalesTheWholeSection)
{
    Build();
    bool sawX = false, sawZ = false;
    // Stops as soon as both mirrorings have turned up, after 40 seeds at most. The scale is
    // checked for each seed on the way, mirrored or not.
    for (int seed = 0; seed < 40 && !(sawX && sawZ); ++seed) {
        core->WarmupSeeded(0, seed);
        const glm::vec3 s = core->CurrentSection()->GetNode().LocalScale();
        EXPECT_EQ(s.x, core->CurrentMirrorX() ? -1.0f : 1.0f);
        EXPECT_EQ(s.z, core->CurrentMirrorZ() ? -1.0f : 1.0f);
        sawX = sawX || core->CurrentMirrorX();
        sawZ = sawZ || core->CurrentMirrorZ();
        EXPECT_NE(core->CurrentSection()->Ground()->StartPos(), nullptr);
    }
    // Without this the loop could pass on unmirrored sections alone and prove nothing about
    // mirroring.
    EXPECT_TRUE(sawX && sawZ);
}

TEST_F(CoreControllerTest, ReplaceableBuildingsAreSwappedInPlace)
{
    auto def = std::make_shared<CoreDef>(*shipped_);
    // With one template left, the name of every replacement is known in advance and the count
    // below can go by name.
    def->buildings.randomBuildings.resize(1);  // a single template is still used
    Build(def);
    // No frame is run after this warm-up, so replaced buildings may still be in the hierarchy; the
    // loop over `built` skips those being destroyed.
    core->WarmupSeeded(0, 7);
    Section* section = core->CurrentSection();
    // Where the template's replaceable lots are, in the built (maybe mirrored) section.
    const Section* tmpl = core->CurrentLevelTemplates()[0].Get();
    std::vector<Building*> lots;
    tmpl->GetComponentsInChildren(lots, false);
    std::vector<glm::vec3> expected;
    // A lot's position is first taken into the template's own space and then through the built
    // section's transform, which includes the mirroring. A lot at (3, 0, 2) in a section at the
    // origin mirrored along X is expected at (-3, 0, 2).
    const glm::mat4 toTemplateRoot = tmpl->GetNode().WorldToLocalMatrix();
    for (Building* b : lots)
        if (b->canReplace)
            expected.push_back(
                section->GetNode().TransformPoint(glm::vec3(toTemplateRoot * glm::vec4(b->GetNode().Position(), 1))));
    ASSERT_FALSE(expected.empty());

    std::vector<Building*> built;
    section->GetComponentsInChildren(built, false);
    std::vector<glm::vec3> replacements;
    for (Building* b : built) {
        if (b->GetObject().IsDestroying()) continue;
        EXPECT_FALSE(b->canReplace) << b->GetObject().GetName();
        if (b->GetObject().GetName() == def->buildings.randomBuildings[0]->GetObject().GetName())
            replacements.push_back(b->GetNode().Position());
    }
    // Equal counts rule out extra replacements and the search below rules out misplaced ones;
    // neither check is enough alone. The search does not rely on the order of the two lists.
    ASSERT_EQ(replacements.size(), expected.size());
    for (const glm::vec3& p : expected) {
        bool found = false;
        for (const glm::vec3& q : replacements) found = found || glm::length(p - q) < 1e-4f;
        EXPECT_TRUE(found) << p.x << "," << p.z;
    }
}

TEST_F(CoreControllerTest, StatesEventsAndRevive)
{
    Build();
    std::vector<std::string> seen;
    auto s1 = core->onWarmup.Subscribe([&] { seen.push_back("warmup"); });
    auto s2 = core->onGameStarted.Subscribe([&] {
        // Records the state as seen from inside the callback: the start is announced while the
        // machine is still in the warm-up state, and listeners may depend on that.
        seen.push_back(core->GameStateMachine.CurrentState() == &core->GS_WARMUP ? "started(in warmup)" : "started");
    });
    auto s3 = core->onRevive.Subscribe([&] { seen.push_back("revive"); });
    // Created before the warm-up and Go(), so that the "Enter Game" line falls within the capture.
    engine::LogCapture log;
    core->Warmup(0);
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
    core->Go();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    EXPECT_TRUE(core->CanRevive());
    core->Revive();
    EXPECT_FALSE(core->CanRevive());
    // ReviveDone is what blocks a second revive; clearing it by hand makes one available again
    // within the same run.
    core->ReviveDone = false;
    EXPECT_TRUE(core->CanRevive());
    // The exact list also shows that reviving does not announce a second game start.
    EXPECT_EQ(seen, (std::vector<std::string>{"warmup", "started(in warmup)", "revive"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Enter Game"));
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->Combo(), 1);
}

TEST_F(CoreControllerTest, ThePassageBuildsTheNextSectionAndWinsAfterTheLast)
{
    Build();
    core->WarmupSeeded(10, 3);  // three forced sections
    core->Go();
    std::vector<int> changed;
    int won = 0;
    auto s1 = core->onSectionChanged.Subscribe([&] { changed.push_back(core->CurrentSectionIndex()); });
    auto s2 = core->onGameWon.Subscribe([&] { ++won; });
    const Section* firstSection = core->CurrentSection();

    // EndSection() only begins the passage. The 40 and 70 frames together are about 1.83 s, past
    // the ending and the transition (0.5 s + 1 s), so play has resumed before the next call.
    core->EndSection();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_SECTION_ENDING);
    Frames(40);  // past sectionEndingDuration (0.5 s): the next section is built
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_NE(core->CurrentSection(), firstSection);
    EXPECT_EQ(core->CurrentSection()->GetObject().GetName(), "Switchback");
    Frames(70);  // past sectionTransitionDuration (1 s): played again
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);

    core->EndSection();
    Frames(40);
    EXPECT_EQ(core->CurrentSection()->GetObject().GetName(), "Market");
    Frames(70);
    EXPECT_EQ(won, 0);

    core->EndSection();
    Frames(40);
    // The index goes one past the last section: with sections 0 to 2 the final change reports 3,
    // and the win comes with it.
    EXPECT_EQ(changed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(won, 1);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON);
}

/// The enemies the current section's spawners place.
int SpawnCount(const Section& section)
{
    std::vector<AiSpawner*> spawners;
    section.GetComponentsInChildren(spawners, false);
    int n = 0;
    // A spawner places a grid, so 3 by 2 counts as 6 enemies.
    for (const AiSpawner* s : spawners) n += s->xCount * s->zCount;
    return n;
}

TEST_F(CoreControllerTest, AWarmupEmptiesTheContainer)
{
    Build();
    core->Warmup(0);
    Frames(1);
    engine::Object* dyn = core->DynamicCont();
    ASSERT_TRUE(core->CurrentSection() && core->CurrentPlayer());
    const int enemies = SpawnCount(*core->CurrentSection());
    ASSERT_GT(enemies, 0);
    // Every section of the level is built at the warm-up when they are played in sequence.
    const auto sections = static_cast<size_t>(core->BuiltSectionCount());
    ASSERT_GE(sections, 1u);
    EXPECT_EQ(dyn->GetNode().ChildCount(), sections + 1u + static_cast<size_t>(enemies)) << "sections, player, enemies";
    // The old pointers are kept for comparing addresses only; their objects are gone after the
    // next frame and must not be dereferenced.
    const Section* before = core->CurrentSection();
    const Player* playerBefore = core->CurrentPlayer();
    core->Warmup(1);
    Frames(1);  // the previous section and player go at the end of the frame
    const int next = SpawnCount(*core->CurrentSection());
    EXPECT_EQ(dyn->GetNode().ChildCount(),
              static_cast<size_t>(core->BuiltSectionCount()) + 1u + static_cast<size_t>(next));
    EXPECT_NE(core->CurrentSection(), before);
    EXPECT_NE(core->CurrentPlayer(), playerBefore);
    // Checked apart from the child count, because a pooled enemy has to leave the manager's list
    // as well as the container.
    EXPECT_EQ(AIManager::Instance()->allAis.size(), static_cast<size_t>(next)) << "the old enemies went back";
}

/// The player stands on the start tile (the authored end tile when mirrored along
/// Z), every spawned enemy targets it, and only the playing state hands it input.
TEST_F(CoreControllerTest, ThePlayerStartsOnTheStartTileFacingItsEnemies)
{
    Build();
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        core->WarmupSeeded(0, seed);
        Frames(1);
        Player* player = core->CurrentPlayer();
        ASSERT_NE(player, nullptr);
        const engine::Node* start = core->CurrentSection()->Ground()->StartPos();
        ASSERT_NE(start, nullptr);
        EXPECT_LT(glm::distance(player->GetNode().Position(), start->Position()), 1e-4f) << "seed " << seed;
        // Mirrored or not, the run goes towards +Z from the start: no tile lies behind it.
        std::vector<GroundTileTemplate*> tiles;
        core->CurrentSection()->Ground()->GetComponentsInChildren(tiles, false);
        for (const GroundTileTemplate* t : tiles)
            EXPECT_GE(t->GetNode().Position().z, start->Position().z - 1e-3f) << "seed " << seed;
        for (const engine::Ref<AI>& ai : AIManager::Instance()->allAis) EXPECT_EQ(ai->target.Get(), player);
        EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
        core->Go();
        EXPECT_EQ(core->GetCurrentInputsListener(), static_cast<IInputsListener*>(player));
    }
}

TEST_F(CoreControllerTest, ThePlayersWinAndDeathEndTheRun)
{
    Build();
    int won = 0, over = 0;
    auto a = core->onGameWon.Subscribe([&] { ++won; });
    auto b = core->onGameOver.Subscribe([&] { ++over; });
    core->Warmup(0);
    core->Go();
    // Calls the win directly on the player's handler, so no win zone has to be reached.
    core->CurrentPlayer()->winHandler->DidWin();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON);
    EXPECT_EQ(won, 1);

    core->Restart();
    Frames(1);
    // Neither Warmup() nor Go() is called after Restart(), so the restart itself must leave a
    // player whose death ends the run.
    core->CurrentPlayer()->Die();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(won, 1) << "the first run's player is gone and fires nothing";
}

/// Each enemy death scores once, however often the pooled enemies were reused.
TEST_F(CoreControllerTest, EveryEnemyDeathScoresOnceAcrossReusedEnemies)
{
    Build();
    int scores = 0;
    auto sub = score->onScore.Subscribe([&](int, engine::Node*, ScoreController::ScoreType) { ++scores; });
    for (int run = 0; run < 4; ++run) {
        core->Warmup(0);  // the same level again: the same enemies come back from the pool
        core->Go();
        Frames(1);
        // A copy, so that the loop below does not depend on the manager's list staying unchanged
        // while enemies die.
        std::vector<engine::Ref<AI>> ais = AIManager::Instance()->allAis;
        ASSERT_FALSE(ais.empty());
        scores = 0;
        for (const engine::Ref<AI>& ai : ais) ai->deathHandler->DieNow();
        // A score subscription left over from an earlier run would show here: five enemies would
        // give 10 scores in the second run instead of 5.
        EXPECT_EQ(scores, static_cast<int>(ais.size())) << "run " << run;
    }
}

/// A revive brings the player back to the run: steered again, and a second death is a
/// second game over.
TEST_F(CoreControllerTest, ARevivedPlayerIsSteeredAgainAndCanDieAgain)
{
    Build();
    int over = 0;
    auto sub = core->onGameOver.Subscribe([&] { ++over; });
    core->Warmup(0);
    core->Go();
    Frames(2);
    Player* player = core->CurrentPlayer();
    ASSERT_NE(player, nullptr);
    player->Die();
    ASSERT_EQ(over, 1);
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr) << "nobody steers during the game over";

    core->Revive();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    EXPECT_FALSE(player->Dead());
    ASSERT_EQ(core->GetCurrentInputsListener(), static_cast<IInputsListener*>(player));
    const glm::vec3 before = player->GetNode().Position();
    // Half a second of movement input, handed over anew each frame through whatever listener the
    // controller reports, the way a running game would steer.
    for (int i = 0; i < 30; ++i) {
        core->GetCurrentInputsListener()->InputMove(glm::vec3(1, 0, 0), 1.0f);
        Frames(1);
    }
    EXPECT_GT(glm::distance(before, player->GetNode().Position()), 0.5f) << "the revived player runs again";

    player->Die();
    EXPECT_TRUE(player->Dead());
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER);
    EXPECT_EQ(over, 2);
    EXPECT_FALSE(core->CanRevive()) << "one revive per run";
}

/// Coins of a run: one gain per kill from the enemy, per collapsed building from the
/// building, and the level's reward from the player before the win is announced.
TEST_F(CoreControllerTest, KillsCollapsesAndTheWinEarnCoinsFromWhereTheyHappened)
{
    Build();
    std::vector<std::pair<int, std::string>> gains;
    auto sub = core->currenciesController.onWinCurrencies.Subscribe(
        [&](int count, engine::Node* from) { gains.emplace_back(count, from ? from->GetObject().GetName() : "none"); });
    // Stays -1 if the win is never announced, which the comparison with the sum then catches.
    int coinsWhenWon = -1;
    auto won = core->onGameWon.Subscribe([&] { coinsWhenWon = core->currenciesController.CurrenciesWon(); });
    core->Warmup(4);
    core->Go();
    Frames(1);
    const CoreCurrenciesDef& def = shipped_->currencies;

    std::vector<engine::Ref<AI>> ais = AIManager::Instance()->allAis;
    ASSERT_FALSE(ais.empty());
    const std::string enemyName = ais[0]->GetObject().GetName();
    ais[0]->deathHandler->DieNow();
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0], std::make_pair(def.killReward, enemyName));

    std::vector<Building*> buildings;
    core->CurrentSection()->GetComponentsInChildren(buildings, false);
    ASSERT_FALSE(buildings.empty());
    const std::string buildingName = buildings[0]->GetObject().GetName();
    buildings[0]->TakeDamages(1e9f, buildings[0]->GetNode().Position());
    const auto buildingGain = std::make_pair(def.buildingReward, buildingName);
    // Searches the whole list instead of its last entry, because other gains may arrive while the
    // building collapses.
    auto found = [&] { return std::find(gains.begin(), gains.end(), buildingGain) != gains.end(); };
    // Waits up to 600 frames, or 10 s, and stops as soon as the gain appears.
    for (int i = 0; i < 600 && !found(); ++i) Frames(1);  // the collapse takes a moment
    EXPECT_TRUE(found()) << "the collapse pays from the building";

    core->CurrentPlayer()->winHandler->DidWin();
    ASSERT_FALSE(gains.empty());
    EXPECT_EQ(gains.back(), std::make_pair(def.LevelReward(4), core->CurrentPlayer()->GetObject().GetName()));
    int sum = 0;
    for (const auto& g : gains) sum += g.first;
    EXPECT_EQ(coinsWhenWon, sum) << "the win's coins are counted before the win is announced";

    gains.clear();
    core->Warmup(4);
    Frames(1);
    ASSERT_FALSE(AIManager::Instance()->allAis.empty());
    AIManager::Instance()->allAis[0]->deathHandler->DieNow();
    // A second subscription surviving the warm-up would pay this one kill twice.
    EXPECT_EQ(gains.size(), 1u) << "a warm-up leaves one subscription per building and enemy";
}

/// A warmed-up level waits behind the menus: its enemies neither chase nor hook the
/// player until the run starts.
TEST_F(CoreControllerTest, EnemiesWaitForTheRunToStart)
{
    // Awake from the start (no wake radius), so that only the run's start holds them.
    auto def = std::make_shared<CoreDef>(*shipped_);
    def->ai.wakeRadius = 0;
    Build(def);
    core->Warmup(0);
    std::vector<engine::Ref<AI>> ais = AIManager::Instance()->allAis;
    ASSERT_FALSE(ais.empty());
    std::vector<glm::vec3> at;
    // Positions are taken before any frame runs, so movement in the very first frame counts too.
    for (const auto& ai : ais) at.push_back(ai->GetNode().Position());
    Frames(180);
    for (size_t i = 0; i < ais.size(); ++i) EXPECT_LT(glm::distance(ais[i]->GetNode().Position(), at[i]), 0.01f) << i;
    EXPECT_EQ(core->CurrentPlayer()->HookedAiCount(), 0);

    core->Go();
    Frames(60);
    bool moved = false;
    // One enemy moving is enough, since those farther away need not have set off within the
    // second.
    for (size_t i = 0; i < ais.size(); ++i) moved = moved || glm::distance(ais[i]->GetNode().Position(), at[i]) > 0.1f;
    EXPECT_TRUE(moved) << "the enemies near the start run at the player once the run is played";
}

TEST(CoreCurrenciesDefTest, TheLevelRewardGrowsWithTheLevelUpToItsCap)
{
    CoreCurrenciesDef def;
    def.levelReward = 10;
    def.levelRewardPerLevel = 2;
    def.levelRewardMax = 100;
    struct Case {
        std::int64_t level;
        int reward;
    };
    // Level 45 meets the cap exactly (10 + 2 * 45 = 100) and level 46 would give 102 but is held
    // at 100. A negative level pays like level 0, and the largest level must not overflow on its
    // way to the cap.
    for (const Case c : {Case{0, 10}, Case{1, 12}, Case{45, 100}, Case{46, 100}, Case{-3, 10},
                         Case{std::numeric_limits<std::int64_t>::max(), 100}})
        EXPECT_EQ(def.LevelReward(c.level), c.reward) << "level " << c.level;
    def.levelRewardMax = 0;  // no cap
    // With the cap off, the result still stops at the largest int instead of wrapping.
    EXPECT_EQ(def.LevelReward(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<int>::max());
    def.levelReward = -5;
    def.levelRewardPerLevel = -1;
    // -5 - 1 * 10 would be -15; a reward never drops below zero, so a win cannot take coins away.
    EXPECT_EQ(def.LevelReward(10), 0);
}

}  // namespace
}  // namespace game_test
