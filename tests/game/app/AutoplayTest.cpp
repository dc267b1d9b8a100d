// The autoplay bot on the shipped game (content/scenes/Main.json, headless): it wins
// level 0 by flinging enemies into the zone's wall and walking in, whatever way the
// section is mirrored. The play session's level sequence, and the program's
// --autoplay --levels report.
#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AutoplayBot.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlaySession.h"
#include "game/characters/Building.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/characters/WinZone.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"

namespace {

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Time::Reset();
        game = std::make_unique<engine::DesktopApp>(GameAppConfig());
        engine::DesktopApp::Options options;
        options.logicOnly = true;
        options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
        std::string why;
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(game->SetUp(options, &why) && game->Start(&why, &errors))
            << why << " " << (errors.empty() ? "" : errors.front().ToString());
        app = &game->App();
        core = app->GetScene().FindComponent<CoreController>();
        ASSERT_NE(core, nullptr);
    }
    void TearDown() override { game.reset(); }

    /// A session of `levels` levels from level 0, the first with `seed`; with the bot
    /// when `withBot`.
    PlaySession* Session(int levels, int seed, bool withBot)
    {
        engine::Object* o = app->GetScene().CreateObject("Session");
        o->SetActive(false);
        session = o->AddComponent<PlaySession>();
        session->core = core;
        session->levelCount = levels;
        session->useFirstSeed = true;
        session->firstSeed = seed;
        session->pauseBetweenRuns = 0.5f;
        session->maxRunSeconds = 90;
        if (withBot) {
            bot = o->AddComponent<AutoplayBot>();
            bot->core = core;
            bot->input = app->GetScene().FindComponent<InputController>();
        }
        o->SetActive(true);
        return session;
    }

    void Frames(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) app->Step(1.0 / 60);
    }
    /// Steps frames until the session has `results` results (at most `seconds`).
    void RunUntil(size_t results, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60) && session->Results().size() < results; ++i)
            app->Step(1.0 / 60);
    }

    engine::LogCapture log;  // keeps the run's info lines off the console
    std::unique_ptr<engine::DesktopApp> game;
    engine::Application* app = nullptr;
    CoreController* core = nullptr;
    PlaySession* session = nullptr;
    AutoplayBot* bot = nullptr;
};

TEST_F(AutoplayTest, TheBotWinsLevelZeroByBreakingTheWall)
{
    // Seeds drawn so that the four mirror combinations all come up.
    bool seen[2][2] = {};
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != 1) {  // a fresh game for every seed
            TearDown();
            SetUp();
        }
        Session(1, seed, true);
        int wallsBroken = 0;
        std::vector<engine::Subscription> subs;
        app->Step(1.0 / 60);  // the session warms the level up and starts it
        ASSERT_NE(core->CurrentSection(), nullptr);
        seen[core->CurrentMirrorX()][core->CurrentMirrorZ()] = true;
        std::vector<WinZone*> zones;
        core->CurrentSection()->GetComponentsInChildren(zones, false);
        ASSERT_FALSE(zones.empty());
        for (WinZone* z : zones) subs.push_back(z->buildingToBreak->onBreak.Subscribe([&] { ++wallsBroken; }));

        RunUntil(1, 90);
        ASSERT_EQ(session->Results().size(), 1u);
        const PlaySession::Result& r = session->Results()[0];
        EXPECT_EQ(r.level, 0);
        EXPECT_EQ(r.outcome, PlaySession::Outcome::WON);
        EXPECT_GT(r.seconds, 1.0);
        EXPECT_GE(wallsBroken, 1) << "the zone opens only when its wall breaks";
        EXPECT_GT(bot->Flings(), 0);
        EXPECT_TRUE(core->CurrentPlayer()->winHandler->Won());
        EXPECT_TRUE(session->Finished());
        subs.clear();
    }
    int combinations = 0;
    for (auto& x : seen)
        for (bool z : x) combinations += z;
    EXPECT_EQ(combinations, 4) << "every mirror combination was played";
}

/// Without the bot nobody moves: the run times out. A loss replays the same level,
/// a win (or any end with advanceOnLoss) goes on to the next.
TEST_F(AutoplayTest, TheSessionRetriesALossAndAdvancesAfterAWin)
{
    Session(4, 3, false);
    session->maxRunSeconds = 2;
    app->Step(1.0 / 60);
    ASSERT_TRUE(core->CurrentPlayer());
    RunUntil(1, 5);
    ASSERT_EQ(session->Results().size(), 1u);
    EXPECT_EQ(session->Results()[0].outcome, PlaySession::Outcome::TIMEOUT);
    EXPECT_NEAR(session->Results()[0].seconds, 2.0, 0.05);

    Frames(0.6);  // the pause, then the same level again
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    core->CurrentPlayer()->Die();
    ASSERT_EQ(session->Results().size(), 2u);
    EXPECT_EQ(session->Results()[1].outcome, PlaySession::Outcome::LOST);

    Frames(0.6);
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    core->CurrentPlayer()->winHandler->DidWin();
    ASSERT_EQ(session->Results().size(), 3u);
    EXPECT_EQ(session->Results()[2].outcome, PlaySession::Outcome::WON);
    Frames(0.6);
    EXPECT_EQ(core->CurrentLevelIdx(), 1);

    session->advanceOnLoss = true;
    core->CurrentPlayer()->Die();
    EXPECT_TRUE(session->Finished());
    Frames(1);
    EXPECT_EQ(core->CurrentLevelIdx(), 1) << "a finished session starts nothing";
    EXPECT_EQ(session->Results().size(), 4u);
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

TEST(AutoplayProgramTest, PrintsALinePerLevelAndASummary)
{
    std::string out;
    ASSERT_EQ(
        RunGame("--headless --autoplay --levels 3 --seed 4 --content '" + std::string(TF_SOURCE_DIR) + "/content'",
                out),
        0)
        << out;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "autoplay: 3 levels from level 0");
    const std::regex row(R"(level (\d+) +(WON|LOST|TIMEOUT) +score (\d+) +(\d+\.\d) s)");
    for (int level = 0; level < 3; ++level) {
        ASSERT_TRUE(std::getline(lines, line));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        EXPECT_EQ(std::stoi(m[1]), level);
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(autoplay: won [0-3] of 3 levels, total score \d+, \d+\.\d s of game time)")))
        << line;

    out.clear();
    EXPECT_EQ(RunGame("--headless --levels 2", out), 2) << "--levels goes with --autoplay";
}

}  // namespace
