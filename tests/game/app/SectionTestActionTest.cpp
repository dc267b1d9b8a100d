// Section.Test / Section.TestSection: playing one section on its own asks the
// running game's application controller for a restart into that section; with no
// running game nothing changes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

// Keeps the order and the length of the list, so two levels can be compared with ==. An empty
// reference still takes its place, as "(none)".
std::vector<std::string> Names(const std::vector<engine::Ref<Section>>& sections)
{
    std::vector<std::string> names;
    for (const engine::Ref<Section>& s : sections) names.push_back(s ? s->GetName() : "(none)");
    return names;
}

/// The game's controllers in `scene`: a core, and an application controller on it
/// unless `withApp` is false.
CoreController* Controllers(engine::Scene& scene, bool withApp, AppController** appOut)
{
    // With `withApp` false, `appOut` is not written and the caller's pointer keeps its old value.
    engine::Object* game = scene.CreateObject("Game");
    game->SetActive(false);  // fields first
    auto* core = game->AddComponent<CoreController>();
    if (withApp) {
        auto* app = game->AddComponent<AppController>();
        app->coreGame = core;
        *appOut = app;
    }
    // Activated last, so the application controller already has its `coreGame` when it starts.
    game->SetActive(true);
    return core;
}

TEST(SectionTestActionTest, WithNoRunningGameNothingChanges)
{
    engine::LogCapture log;
    Section* section = nullptr;
    CoreController* core = nullptr;
    AppController* app = nullptr;
    // Captures by reference, so it checks whichever controllers `core` and `app` point to at the
    // call. It has to be called while their scene still exists, and a null `app` skips the restart
    // check.
    auto unchanged = [&] {
        EXPECT_TRUE(core->debugForcedLevel.empty());
        EXPECT_FALSE(core->debugForceMirrorX);
        EXPECT_FALSE(core->debugForceMirrorZ);
        if (app) {
            EXPECT_FALSE(app->needRestart);
        }
    };
    {
        SCOPED_TRACE("a scene with the controllers that no application runs");
        // This block rests on there being no current application. A plain scene holding the same
        // controllers must not count as a running game.
        ASSERT_EQ(engine::Application::Current(), nullptr);
        engine::Scene scene("Editor");
        core = Controllers(scene, true, &app);
        section = scene.CreateObject("Plaza")->AddComponent<Section>();
        section->Test();
        // Both mirror flags are passed as true, so a request that slipped through would show in
        // either `debugForceMirror` field.
        Section::TestSection(section, true, true);
        unchanged();
    }
    {
        SCOPED_TRACE("a running scene without an application controller");
        // The first scene is gone by now, so the old pointer must be dropped before `unchanged`
        // looks at it.
        app = nullptr;
        engine::Application running;
        core = Controllers(running.GetScene(), false, &app);
        section = running.GetScene().CreateObject("Plaza")->AddComponent<Section>();
        Section::TestSection(section, true, false);
        // Gives the running game one frame in which a wrongly stored request could take effect.
        running.Step(1.0 / 60);
        unchanged();
    }
    // The message is evaluated only when the check fails, so `front()` is reached only with at
    // least one entry. The capture spans both blocks.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST(SectionTestActionTest, TheRunningGameRestartsOnceIntoTheSectionAlone)
{
    // Declared before the game, so it is destroyed after it and the folder outlasts everything
    // that uses it.
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    auto game = testing_support::StartShippedGame(folder.Path());
    ASSERT_TRUE(game);
    engine::Application& running = game->App();
    auto* app = running.GetScene().FindComponent<AppController>();
    ASSERT_TRUE(app && app->coreGame);
    CoreController& core = *app->coreGame;
    for (int i = 0; i < 3; ++i) running.Step(1.0 / 60);  // the main menu over the saved level
    ASSERT_EQ(core.GameStateMachine.CurrentState(), &core.GS_WARMUP);
    const std::vector<std::string> normalLevel = Names(core.CurrentLevelTemplates());
    const int seed = core.CurrentSeed();
    // With a single section in the normal level, a level of Plaza alone could not be told from it.
    ASSERT_GT(normalLevel.size(), 1u);
    const ::CoreDef& def = *core.CoreDef();
    ASSERT_FALSE(def.initialSection || def.finalSection) << "the shipped levels have no initial or final section";
    Section* plaza = nullptr;
    // Empty entries are skipped. The loop does not stop at a match, so of several sections with
    // this name the last would be used.
    for (const engine::Ref<Section>& s : def.sections)
        if (s && s->GetName() == "Plaza") plaza = s.Get();
    ASSERT_NE(plaza, nullptr);

    // Counting starts after the game's own start-up, so the numbers below belong to the requested
    // restart alone.
    int warmups = 0, starts = 0;
    engine::Subscription w = core.onWarmup.Subscribe([&] { ++warmups; });
    engine::Subscription g = core.onGameStarted.Subscribe([&] { ++starts; });
    Section::TestSection(plaza, true, false);
    EXPECT_TRUE(app->needRestart);
    EXPECT_EQ(warmups, 0) << "the restart waits for the application controller's next frame";
    EXPECT_EQ(core.GameStateMachine.CurrentState(), &core.GS_WARMUP);

    // One frame takes the request all the way: the warm-up, the start and the clearing of
    // `needRestart`.
    running.Step(1.0 / 60);
    EXPECT_EQ(warmups, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(app->needRestart);
    EXPECT_EQ(core.GameStateMachine.CurrentState(), &core.GS_STARTED);
    EXPECT_EQ(Names(core.CurrentLevelTemplates()), std::vector<std::string>{"Plaza"});
    EXPECT_EQ(core.BuiltSectionCount(), 1);
    // The arguments `true, false` of the request arrive as mirrored across X and not across Z.
    EXPECT_TRUE(core.CurrentMirrorX());
    EXPECT_FALSE(core.CurrentMirrorZ());
    EXPECT_TRUE(core.debugForcedLevel.empty()) << "cleared by the warm-up it served";
    // The forced section replaces what the level is built from, while the level index stays the
    // player's.
    EXPECT_EQ(core.CurrentLevelIdx(), app->GetPlayerLevel());
    EXPECT_EQ(log.Count("Testing section Plaza alone, mirrored across X"), 1);

    // A request left standing would restart the game again in these frames and raise both
    // counters.
    for (int i = 0; i < 30; ++i) running.Step(1.0 / 60);
    EXPECT_EQ(warmups, 1) << "once";
    EXPECT_EQ(starts, 1);

    app->Restart();  // a later restart of the same level: the normal level, same seed
    // With the forced level cleared, the same level and seed give the list recorded before the
    // request.
    EXPECT_EQ(Names(core.CurrentLevelTemplates()), normalLevel);
    EXPECT_EQ(core.CurrentSeed(), seed);
    EXPECT_GT(core.BuiltSectionCount(), 1);
}

}  // namespace
