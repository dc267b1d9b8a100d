// A level of three shipped sections played by the autoplay bot on the shipped game:
// with CoreDef.sectionsInSequence (the shipped setting) the bot goes through both
// section gates and wins at the last section's zone; the player stands on ground all
// the way; the sections left behind go back to the pools. With the flag off the level
// is its first section, won at its finish, and no section ever ends.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AutoplayBot.h"
#include "game/characters/AIManager.h"
#include "game/characters/AiSpawner.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/characters/SectionGate.h"
#include "game/characters/WinZone.h"
#include "game/core/CoreController.h"
#include "game/core/GroundDecorationPlacer.h"
#include "game/core/Section.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

struct PassageCase {
    bool inSequence;
    bool mirrorX, mirrorZ;
};

class SectionPassageTest : public ::testing::TestWithParam<PassageCase> {
protected:
    void SetUp() override
    {
        game = testing_support::StartShippedGame(folder.Path());
        ASSERT_TRUE(game);
        app = &game->App();
        core = app->GetScene().FindComponent<CoreController>();
        ASSERT_TRUE(core && core->def);
        app->Step(1.0 / 60);  // the first frame: the main menu, the saved level behind it
        engine::Object* o = app->GetScene().CreateObject("Bot");
        o->SetActive(false);
        bot = o->AddComponent<AutoplayBot>();
        bot->core = core;
        bot->input = app->GetScene().FindComponent<InputController>();
        o->SetActive(true);
        def = const_cast<CoreDef*>(core->def.Get());
        savedFlag = def->sectionsInSequence;
    }
    void TearDown() override
    {
        if (def) def->sectionsInSequence = savedFlag;
        game.reset();
    }

    /// Warms up a level of the first three shipped sections and starts it.
    void StartForcedLevel(const PassageCase& c)
    {
        def->sectionsInSequence = c.inSequence;
        ASSERT_GE(def->sections.size(), 3u);
        core->debugForcedLevel.assign(def->sections.begin(), def->sections.begin() + 3);
        core->debugForceMirrorX = c.mirrorX;
        core->debugForceMirrorZ = c.mirrorZ;
        core->WarmupSeeded(5, 7);
        // A gate counts only for the current section, and only while the run is played.
        core->OnSectionGateReached(0);
        EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP);
        core->Go();
        core->OnSectionGateReached(1);
        EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    }

    bool Ended() const
    {
        const auto* s = core->GameStateMachine.CurrentState();
        return s == &core->GS_WON || s == &core->GS_GAME_OVER;
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    engine::Application* app = nullptr;
    CoreController* core = nullptr;
    AutoplayBot* bot = nullptr;
    CoreDef* def = nullptr;
    bool savedFlag = false;
};

int SpawnPoints(const Section& s)
{
    std::vector<AiSpawner*> spawners;
    s.GetComponentsInChildren(spawners, false);
    int n = 0;
    for (const AiSpawner* sp : spawners) n += sp->xCount * sp->zCount;
    return n;
}

TEST_P(SectionPassageTest, TheBotPlaysTheLevelToItsWin)
{
    const PassageCase c = GetParam();
    int completed = 0, changed = 0;
    auto a = core->onSectionCompleted.Subscribe([&] { ++completed; });
    auto b = core->onSectionChanged.Subscribe([&] { ++changed; });
    StartForcedLevel(c);
    const int built = c.inSequence ? 3 : 1;
    ASSERT_EQ(core->BuiltSectionCount(), built);
    std::vector<engine::Ref<Section>> sections;
    for (int i = 0; i < built; ++i) sections.emplace_back(core->BuiltSection(i));

    // Gates on every section but the last, the win zone on the last only.
    for (int i = 0; i < built; ++i) {
        SCOPED_TRACE("section " + std::to_string(i));
        std::vector<SectionGate*> gates;
        std::vector<WinZone*> zones;
        sections[static_cast<size_t>(i)]->GetComponentsInChildren(gates, true);
        sections[static_cast<size_t>(i)]->GetComponentsInChildren(zones, true);
        const bool last = i == built - 1;
        EXPECT_EQ(gates.size(), last ? 0u : 1u);
        EXPECT_EQ(zones.empty(), !last);
    }

    // The ambiance's decorations are placed round the whole level once, so they stand
    // still through the passages.
    app->Step(1.0 / 60);
    const GroundDecorationPlacer* placer = app->GetScene().FindComponent<GroundDecorationPlacer>();
    ASSERT_TRUE(placer && !placer->slots.empty());
    std::vector<glm::vec3> decorations;
    for (const GroundDecorationSlot& slot : placer->slots)
        decorations.push_back(slot.anchor ? slot.anchor->Position() : glm::vec3(0.0f));

    Player* player = core->CurrentPlayer();
    ASSERT_TRUE(player);
    float lowest = player->GetNode().Position().y;
    int frames = 0, sectionAtChange = -1;
    bool enemiesSpawned = true;
    const auto* previousState = core->GameStateMachine.CurrentState();
    size_t aisBefore = 0;
    for (; frames < 60 * 240 && !Ended(); ++frames) {
        aisBefore = AIManager::Instance() ? AIManager::Instance()->allAis.size() : 0;
        app->Step(1.0 / 60);
        lowest = std::min(lowest, player->GetNode().Position().y);
        const auto* state = core->GameStateMachine.CurrentState();
        if (state == &core->GS_SECTION_TRANSTION && previousState != state && core->CurrentSection()) {
            // The new section's enemies came from its spawners as the passage began.
            sectionAtChange = core->CurrentSectionIndex();
            const size_t now = AIManager::Instance()->allAis.size();
            if (static_cast<int>(now - std::min(now, aisBefore)) < SpawnPoints(*core->CurrentSection()))
                enemiesSpawned = false;
            EXPECT_EQ(core->CurrentSection(), sections[static_cast<size_t>(sectionAtChange)].Get());
        }
        previousState = state;
    }
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON) << "after " << frames << " frames";
    EXPECT_GT(lowest, -0.3f) << "the player never left the ground";
    EXPECT_EQ(completed, built - 1);
    EXPECT_EQ(changed, built - 1);
    EXPECT_EQ(core->CurrentSectionIndex(), built - 1);
    EXPECT_TRUE(enemiesSpawned);
    if (c.inSequence) {
        EXPECT_EQ(sectionAtChange, 2);
        for (int f = 0; f < 120; ++f) app->Step(1.0 / 60);
        EXPECT_FALSE(sections[0]) << "the first section was released";
        EXPECT_FALSE(sections[1]) << "the second section was released";
        EXPECT_TRUE(sections[2]);
    }
    for (size_t k = 0; k < decorations.size(); ++k) {
        if (const engine::Node* anchor = placer->slots[k].anchor.Get()) {
            EXPECT_EQ(anchor->Position(), decorations[k]) << "decoration " << k << " moved";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionPassageTest,
                         ::testing::Values(PassageCase{true, false, false}, PassageCase{true, true, true},
                                           PassageCase{false, false, false}),
                         [](const auto& info) {
                             const PassageCase& c = info.param;
                             return std::string(c.inSequence ? "InSequence" : "FirstSectionOnly") +
                                    (c.mirrorX ? "MirrorX" : "") + (c.mirrorZ ? "MirrorZ" : "");
                         });

}  // namespace
