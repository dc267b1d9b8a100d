// The autoplay bot on the shipped game (content/scenes/Main.json, headless): it wins
// level 0 by flinging enemies into the zone's wall and walking in, whatever way the
// section is mirrored. The play driver's run sequence through the application
// controller, and the program's --autoplay --levels report over two sessions and its
// --section run.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AppController.h"
#include "game/app/AutoplayBot.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlayDriver.h"
#include "game/characters/Building.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/characters/WinZone.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = testing_support::StartShippedGame(folder.Path());
        ASSERT_TRUE(game);
        app = &game->App();
        appController = app->GetScene().FindComponent<AppController>();
        core = app->GetScene().FindComponent<CoreController>();
        ASSERT_TRUE(appController && core);
    }
    void TearDown() override { game.reset(); }

    /// A driver of `levels` runs from the saved level, the first with `seed`; with
    /// the bot when `withBot`.
    PlayDriver* Drive(int levels, int seed, bool withBot)
    {
        engine::Object* o = app->GetScene().CreateObject("Driver");
        o->SetActive(false);
        driver = o->AddComponent<PlayDriver>();
        driver->app = appController;
        driver->levelCount = levels;
        driver->useFirstSeed = true;
        driver->firstSeed = seed;
        driver->pauseBetweenRuns = 0.5f;
        driver->maxRunSeconds = 90;
        driver->acceptRevives = false;
        if (withBot) {
            bot = o->AddComponent<AutoplayBot>();
            bot->core = core;
            bot->input = app->GetScene().FindComponent<InputController>();
        }
        o->SetActive(true);
        return driver;
    }

    void Frames(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) app->Step(1.0 / 60);
    }
    /// Steps frames until the run has started (at most half a second).
    void StepUntilStarted()
    {
        for (int i = 0; i < 30 && core->GameStateMachine.CurrentState() != &core->GS_STARTED; ++i) app->Step(1.0 / 60);
    }
    /// Steps frames until the driver has `results` results (at most `seconds`).
    void RunUntil(size_t results, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) && driver->Results().size() < results; ++i)
            app->Step(1.0 / 60);
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;  // keeps the run's info lines off the console
    std::unique_ptr<engine::DesktopApp> game;
    engine::Application* app = nullptr;
    AppController* appController = nullptr;
    CoreController* core = nullptr;
    PlayDriver* driver = nullptr;
    AutoplayBot* bot = nullptr;
};

TEST_F(AutoplayTest, TheBotWinsLevelZeroByBreakingTheWall)
{
    // Seeds drawn so that the four mirror combinations all come up.
    bool seen[2][2] = {};
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != 1) {  // a fresh game and a fresh record for every seed
            TearDown();
            std::filesystem::remove(folder.File("save.json"));
            SetUp();
        }
        Drive(1, seed, true);
        int wallsBroken = 0;
        std::vector<engine::Subscription> subs;
        StepUntilStarted();  // the saved level is warmed up (seeded); the driver taps play
        ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
        ASSERT_NE(core->CurrentSection(), nullptr);
        seen[core->CurrentMirrorX()][core->CurrentMirrorZ()] = true;
        // The win zone is on the level's last section (the others end at a gate).
        std::vector<WinZone*> zones;
        ASSERT_GE(core->BuiltSectionCount(), 1);
        Section* last = core->BuiltSection(core->BuiltSectionCount() - 1);
        ASSERT_NE(last, nullptr);
        last->GetComponentsInChildren(zones, false);
        ASSERT_FALSE(zones.empty());
        for (WinZone* z : zones) subs.push_back(z->buildingToBreak->onBreak.Subscribe([&] { ++wallsBroken; }));

        RunUntil(1, 90);
        ASSERT_EQ(driver->Results().size(), 1u);
        const PlayDriver::Result& r = driver->Results()[0];
        EXPECT_EQ(r.level, 0);
        EXPECT_EQ(r.outcome, PlayDriver::Outcome::WON);
        EXPECT_GT(r.seconds, 1.0);
        EXPECT_GE(wallsBroken, 1) << "the zone opens only when its wall breaks";
        EXPECT_GT(bot->Flings(), 0);
        EXPECT_TRUE(core->CurrentPlayer()->winHandler->Won());
        EXPECT_TRUE(driver->Finished());
        EXPECT_EQ(appController->GetPlayerLevel(), 1) << "the win is saved";
        EXPECT_GT(appController->GetCurrencies(), 0) << "the run's coins are banked";
        subs.clear();
    }
    int combinations = 0;
    for (auto& x : seen)
        for (bool z : x) combinations += z;
    EXPECT_EQ(combinations, 4) << "every mirror combination was played";
}

/// Without the bot nobody moves: the run times out. A loss replays the same level
/// (the saved one), a win goes on to the next; the driver goes through the screens.
TEST_F(AutoplayTest, TheDriverRetriesALossAndAdvancesAfterAWin)
{
    Drive(4, 3, false);
    driver->maxRunSeconds = 2;
    StepUntilStarted();
    ASSERT_TRUE(core->CurrentPlayer());
    RunUntil(1, 5);
    ASSERT_EQ(driver->Results().size(), 1u);
    EXPECT_EQ(driver->Results()[0].outcome, PlayDriver::Outcome::TIMEOUT);
    EXPECT_NEAR(driver->Results()[0].seconds, 2.0, 0.05);

    Frames(0.2);
    StepUntilStarted();  // back at the main menu, the play control tapped again
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    core->CurrentPlayer()->Die();
    RunUntil(2, 3);  // the game-over screen's retry
    ASSERT_EQ(driver->Results().size(), 2u);
    EXPECT_EQ(driver->Results()[1].outcome, PlayDriver::Outcome::LOST);

    Frames(0.2);
    StepUntilStarted();
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    core->CurrentPlayer()->winHandler->DidWin();
    ASSERT_EQ(driver->Results().size(), 3u);
    EXPECT_EQ(driver->Results()[2].outcome, PlayDriver::Outcome::WON);
    Frames(1.0);  // the victory screen's continue
    StepUntilStarted();
    EXPECT_EQ(core->CurrentLevelIdx(), 1);

    core->CurrentPlayer()->Die();
    RunUntil(4, 3);
    EXPECT_TRUE(driver->Finished());
    Frames(2);
    EXPECT_EQ(core->CurrentLevelIdx(), 1) << "a finished driver starts nothing";
    EXPECT_NE(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    EXPECT_EQ(driver->Results().size(), 4u);
}

/// Runs the game program; answers its exit code and what it wrote to stdout.
int RunGame(const std::string& args, std::string& out)
{
    const std::string cmd = std::string("'") + TF_TETHERFLING_EXE + "' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Two runs of the program in a row continue from the saved level; every run's start
/// and end reach the analytics file, each line valid JSON.
TEST(AutoplayProgramTest, TwoSessionsInARowContinueFromTheSavedLevel)
{
    testing_support::TempDataFolder folder;
    const std::string args = "--headless --autoplay --levels 3 --seed 4 --content '" + std::string(TF_SOURCE_DIR) +
                             "/content' --data-dir '" + folder.Path() + "'";
    const std::regex row(R"(level (\d+) +(WON|LOST|TIMEOUT) +score (\d+) +(\d+\.\d) s( +\(revived\))?)");
    const std::regex summary(
        R"(autoplay: won ([0-3]) of 3 levels, total score \d+, \d+\.\d s of game time; saved level (\d+), coins (\d+))");
    long long savedLevel = 0;
    int timeouts = 0;
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        std::string out;
        ASSERT_EQ(RunGame(args, out), 0) << out;
        std::istringstream lines(out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "autoplay: 3 runs from level " + std::to_string(savedLevel));
        long long level = savedLevel;
        for (int run = 0; run < 3; ++run) {
            ASSERT_TRUE(std::getline(lines, line));
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, row)) << line;
            EXPECT_EQ(std::stoll(m[1]), level) << "the saved level is played";
            if (m[2] == "WON") ++level;
            if (m[2] == "TIMEOUT") ++timeouts;  // the core never ended that run: no end event
        }
        ASSERT_TRUE(std::getline(lines, line));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, summary)) << line;
        EXPECT_EQ(std::stoll(m[2]), level);
        EXPECT_GT(std::stoll(m[3]), 0) << "coins were banked";
        savedLevel = level;
    }

    // Per run: the start (level, game, level) and the end (complete or fail, three times).
    std::istringstream analytics(folder.Read("analytics.jsonl"));
    std::string line;
    int starts = 0, ends = 0;
    while (std::getline(analytics, line)) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(event.is_discarded()) << line;
        if (event.value("name", "") != "progression") continue;
        const std::string status = event["parameters"].value("status", "");
        const std::string progression = event["parameters"].value("progression", "");
        if (progression.rfind("level_", 0) != 0) continue;
        if (status == "start") ++starts;
        if (status == "complete" || status == "fail") ++ends;
    }
    EXPECT_EQ(starts, 2 * 6) << "two level events per start, three runs, two sessions";
    EXPECT_GE(ends, starts - 2 * timeouts) << "a revived run ends twice: its game over, then its real end";

    std::string out;
    EXPECT_EQ(RunGame("--headless --levels 2", out), 2) << "--levels goes with --autoplay";
}

/// --section: the bot plays that section alone (one section: play starts once, no
/// passage) and wins it.
TEST(AutoplayProgramTest, TheBotWinsASectionPlayedAlone)
{
    testing_support::TempDataFolder folder;
    const tftest::ProgramRun r =
        tftest::RunProgram("--headless --autoplay --section Plaza --ads nofill --seed 2 --content '" +
                           std::string(TF_SOURCE_DIR) + "/content' --data-dir '" + folder.Path() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int starts = 0, tests = 0, rows = 0;
    std::istringstream lines(r.output);
    std::string line;
    const std::regex row(R"(level 0 +WON +score \d+ +\d+\.\d s)");
    while (std::getline(lines, line)) {
        starts += line == "[info] Enter Game";
        tests += line == "[info] Testing section Plaza alone";
        rows += std::regex_match(line, row);
    }
    EXPECT_EQ(tests, 1) << r.output;
    EXPECT_EQ(starts, 1) << "a level of one section: " << r.output;
    EXPECT_EQ(rows, 1) << r.output;
    EXPECT_NE(r.output.find("autoplay: won 1 of 1 levels"), std::string::npos) << r.output;
}

}  // namespace
