// Every section of the shipped plan (CoreDef.sections) is won by the autoplay bot
// when played alone, under each of the four mirror combinations, within a limit of
// game time. One test per section and mirror, so they run in parallel; the game
// steps at a fixed 1/60 s with its logic only (no rendering). Each test prints the
// bot's time, the figure the level ranges of defs/Core.json are tuned from.
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AutoplayBot.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/Section.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

/// Game seconds the bot may take for one section.
constexpr double kLimitSeconds = 60;

struct Case {
    int index;         // in CoreDef.sections
    std::string name;  // the section's file name without its folder and extension
    bool mirrorX;
    bool mirrorZ;
};

/// The cases, read from the shipped definitions' section list.
std::vector<Case> ShippedCases()
{
    std::vector<Case> cases;
    std::ifstream in(std::string(TF_SOURCE_DIR) + "/content/defs/Core.json");
    const nlohmann::json core = nlohmann::json::parse(in, nullptr, false);
    if (core.is_discarded() || !core.contains("sections")) return cases;
    int index = 0;
    for (const auto& s : core["sections"]) {
        std::string name = s.get<std::string>();
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        for (int m = 0; m < 4; ++m) cases.push_back({index, name, (m & 1) != 0, (m & 2) != 0});
        ++index;
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name << (c.mirrorX ? " mirrorX" : "") << (c.mirrorZ ? " mirrorZ" : "");
}

class AllSectionsWinnableTest : public ::testing::TestWithParam<Case> {};

TEST_P(AllSectionsWinnableTest, TheBotWinsTheSectionPlayedAlone)
{
    const Case& c = GetParam();
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    auto game = testing_support::StartShippedGame(folder.Path());
    ASSERT_TRUE(game);
    engine::Application& app = game->App();
    auto* core = app.GetScene().FindComponent<CoreController>();
    ASSERT_TRUE(core && core->CoreDef());
    for (int i = 0; i < 3; ++i) app.Step(1.0 / 60);  // the main menu warms the saved level up
    const CoreDef& def = *core->CoreDef();
    ASSERT_LT(c.index, static_cast<int>(def.sections.size()));
    Section* section = def.sections[static_cast<size_t>(c.index)].Get();
    ASSERT_TRUE(section);

    core->debugForcedLevel = {section};
    core->debugForceMirrorX = c.mirrorX;
    core->debugForceMirrorZ = c.mirrorZ;
    core->Restart();
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    ASSERT_EQ(core->CurrentMirrorX(), c.mirrorX);
    ASSERT_EQ(core->CurrentMirrorZ(), c.mirrorZ);

    engine::Object* o = app.GetScene().CreateObject("Bot");
    o->SetActive(false);
    auto* bot = o->AddComponent<AutoplayBot>();
    bot->core = core;
    bot->input = app.GetScene().FindComponent<InputController>();
    o->SetActive(true);

    const double start = engine::Time::GameTime();
    Player* player = core->CurrentPlayer();
    ASSERT_TRUE(player && player->winHandler);
    bool won = false, lost = false;
    while (engine::Time::GameTime() - start < kLimitSeconds) {
        app.Step(1.0 / 60);
        player = core->CurrentPlayer();
        won = player && player->winHandler && player->winHandler->Won();
        lost = !player || player->Dead();
        if (won || lost) break;
    }
    const double seconds = engine::Time::GameTime() - start;
    std::printf("section %s mirrorX %d mirrorZ %d: %s in %.1f s\n", c.name.c_str(), c.mirrorX, c.mirrorZ,
                won ? "won" : (lost ? "lost" : "not won"), seconds);
    RecordProperty("bot_seconds", std::to_string(seconds));
    EXPECT_TRUE(won) << c.name << (lost ? ": the player died" : ": not won") << " after " << seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Shipped, AllSectionsWinnableTest, ::testing::ValuesIn(ShippedCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return c.name + (c.mirrorX ? "_MirrorX" : "") + (c.mirrorZ ? "_MirrorZ" : "") +
                                    (!c.mirrorX && !c.mirrorZ ? "_Plain" : "");
                         });

}  // namespace
