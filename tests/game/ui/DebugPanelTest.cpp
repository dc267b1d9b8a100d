// The testers' debug panel in the shipped scene (headless, with the UI): locked with
// no access code configured (one log line), opened from its corner by four quick taps
// that leave taps elsewhere to the game, the build information, the level picker
// (its entries in list order, each playing its section alone, "DEFAULT LEVELS" back to
// the generator's level), the switch that hides the game's UI while it keeps working,
// and the language row.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"
#include "game/ui/UIDebug.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenu.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/localization/UILanguageRow.h"
#include "toolkit/ui/UIDebugToggle.h"
#include "toolkit/version/VersionUtils.h"

namespace {

using Varn::Toolkit::UI::UIDebugToggle;

// Runs each test on a freshly started game that moves only when the test steps it, at a fixed 1/60
// s a frame, so taps, holds and animations take the same number of frames every time. Tests either
// go through injected touches, to check what is reachable on screen, or call the panel's methods
// directly when only the result matters.
class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = testing_support::StartShippedGame(folder.Path(), testing_support::GameMode::Headless);
        ASSERT_TRUE(game);
        engine::Scene& scene = game->GetScene();
        core = scene.FindComponent<CoreController>();
        debug = scene.FindComponent<UIDebug>(true);
        toggle = scene.FindComponent<UIDebugToggle>(true);
        ASSERT_TRUE(core && debug && toggle);
        // Sixty frames pass before the test body, so no test acts on a scene that has not yet run
        // a frame.
        Seconds(1.0);
    }
    // The input state is static and outlives the game, so it is cleared last; a press left down by
    // a failed test would otherwise reach the next one.
    ~DebugPanelTest() override
    {
        game.reset();
        engine::Input::Reset();
    }
    void Frame() { game->App().Step(1.0 / 60); }
    // The frame count is truncated: 0.5 s is 30 frames, and a part of a frame is dropped.
    void Seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame();
    }
    engine::Object* Find(const char* name) const { return game->GetScene().Find(name); }
    // A name that finds nothing answers false just like an inactive object. This reads activity,
    // not opacity, so an element at alpha 0 still counts as shown.
    bool Shown(const char* name) const
    {
        const engine::Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    // Corners 0 and 2 are diagonal, so their mean is the middle: (10, 10) and (50, 30) give (30,
    // 20). The object must exist and have a RectTransform, as neither is checked here.
    glm::vec2 Centre(const char* name) const
    {
        glm::vec3 corners[4];
        Find(name)->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    }
    // Press and release each get a frame of their own, so the game sees the finger down before it
    // sees it lifted.
    void TapAt(glm::vec2 at)
    {
        engine::Input::InjectPress(at);
        Frame();
        engine::Input::InjectRelease();
        Frame();
    }
    /// The picker's entries, in order.
    std::vector<engine::Button*> Entries() const
    {
        std::vector<engine::Button*> out;
        // Entries replaced by a rebuild can still be children while they wait to be destroyed;
        // counting them would make the list look longer than it is.
        for (engine::Node* child : debug->searchResultList->Children())
            if (!child->GetObject().IsDestroying())
                if (auto* b = child->GetObject().GetComponent<engine::Button>()) out.push_back(b);
        return out;
    }
    // An entry without a text gives an empty string, so the comparison fails with a message
    // instead of dereferencing null.
    static std::string Caption(const engine::Button* b)
    {
        const auto* t = b->GetComponentInChildren<engine::RichText>(true);
        return t ? t->GetText() : "";
    }

    testing_support::TempDataFolder folder;
    // Constructed with the fixture, before SetUp starts the game, so lines logged during the start
    // are captured too.
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    // The three pointers below belong to the scene and are valid only while the game lives.
    CoreController* core = nullptr;
    UIDebug* debug = nullptr;
    UIDebugToggle* toggle = nullptr;
};

TEST_F(DebugPanelTest, ShipsLockedWithoutACodeAndOpensTheCodeEntryFromItsCornerOnly)
{
    EXPECT_EQ(log.Count("No debug access code is configured (defs/Debug.json, field password): the debug panel "
                        "stays locked"),
              1);
    EXPECT_TRUE(toggle->passwordLocked);
    EXPECT_FALSE(Shown("DebugPanel"));
    // The corner control is fully transparent, yet the taps below still reach it.
    EXPECT_EQ(toggle->debugToggle->alpha, 0.0f);

    const glm::vec2 corner = Centre("DebugToggle");
    EXPECT_LT(corner.x, 60.0f);
    EXPECT_LT(corner.y, 60.0f) << "the bottom left corner";
    for (int i = 0; i < 4; ++i) TapAt(corner);  // two frames a tap: well inside 0.25 s
    EXPECT_TRUE(Shown("DebugCode"));
    EXPECT_FALSE(Shown("DebugContent"));
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP) << "the corner taps did not start a run";
    // With the code entry open, one more tap on the same corner closes the panel.
    TapAt(corner);
    EXPECT_FALSE(Shown("DebugPanel"));

    TapAt(Centre("PlayButton"));
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED) << "a tap elsewhere still plays";
}

TEST_F(DebugPanelTest, HoldingTheSettingsVersionOpensTheCodeEntry)
{
    TapAt(Centre("SettingsButton"));
    Seconds(0.5);
    ASSERT_TRUE(Shown("DebugHold"));
    // The finger stays down across both waits: 90 frames are too short to open the panel, and 36
    // more, about 2.1 s in all, are enough.
    engine::Input::InjectPress(Centre("DebugHold"));
    Seconds(1.5);
    EXPECT_FALSE(Shown("DebugPanel"));
    Seconds(0.6);
    EXPECT_TRUE(Shown("DebugCode"));
    engine::Input::InjectRelease();
    Frame();
    EXPECT_TRUE(Shown("DebugCode")) << "letting go after the hold leaves it open";
}

TEST_F(DebugPanelTest, ShowsTheFullDebugVersion)
{
    // The first check follows the version data wherever it goes; the second pins the exact text,
    // so a new version number has to be entered there as well.
    EXPECT_EQ(debug->infos->text(), "Version : " + Varn::Toolkit::VersionUtils::GetVersionData().GetFullDebugVersion());
    EXPECT_EQ(debug->infos->text(), "Version : 0.1.1-0-local-unknown");
}

TEST_F(DebugPanelTest, TheLevelPickerListsTheSectionsInOrderAndPlaysEachAlone)
{
    // A copy, because picking a section replaces the current templates and the last part of the
    // test compares against these. More than one is required so that a forced single section can
    // be told from the generated level.
    const std::vector<engine::Ref<Section>> generated = core->CurrentLevelTemplates();
    ASSERT_GT(generated.size(), 1u);
    const std::vector<engine::Ref<Section>>& sections = core->CoreDef()->sections;
    debug->OpenLevels();
    Frame();
    EXPECT_TRUE(Shown("DebugLevels"));
    std::vector<engine::Button*> entries = Entries();
    // One entry more than there are sections: entry 0 is the default, so section i sits at entry i
    // + 1.
    ASSERT_EQ(entries.size(), sections.size() + 1);
    EXPECT_EQ(Caption(entries[0]), "DEFAULT LEVELS");
    for (std::size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(Caption(entries[i + 1]), sections[i]->GetObject().GetName());

    // The first and last sections stand for the rest; they are the ones an index off by one would
    // miss. The second round also picks a level while the first round's run is still going.
    for (std::size_t i : {std::size_t(0), sections.size() - 1}) {
        SCOPED_TRACE(sections[i]->GetObject().GetName());
        debug->OpenLevels();  // the list is rebuilt, not added to
        Frame();
        // Fetched again because the rebuild replaced the buttons, and the earlier pointers must
        // not be used.
        entries = Entries();
        ASSERT_EQ(entries.size(), sections.size() + 1);
        // No frame is stepped before the checks that follow, so the press itself has to take the
        // game through the warm-up and into the started state.
        entries[i + 1]->Press();
        EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
        ASSERT_EQ(core->CurrentLevelTemplates().size(), 1u);
        EXPECT_EQ(core->CurrentLevelTemplates()[0].Get(), sections[i].Get());
        EXPECT_TRUE(core->debugForcedLevel.empty()) << "cleared by the warm-up";
        EXPECT_EQ(core->CurrentLevelIdx(), 0);
        Seconds(1.0);  // the picker's hide animation
        EXPECT_FALSE(Shown("DebugLevels"));
        EXPECT_FALSE(toggle->IsVisible()) << "picking closes the panel";
    }

    debug->OpenLevels();
    Frame();
    Entries()[0]->Press();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    ASSERT_EQ(core->CurrentLevelTemplates().size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i)
        EXPECT_EQ(core->CurrentLevelTemplates()[i].Get(), generated[i].Get()) << "the generator's level again";
}

TEST_F(DebugPanelTest, HidingTheGameUIKeepsItWorking)
{
    engine::CanvasGroup* ui = debug->ui.Get();
    ASSERT_TRUE(ui);
    EXPECT_EQ(&ui->GetObject(), Find("Menus"));
    // Only the group's alpha changes; the menus stay active, which is why the main menu still
    // counts as shown and its button can be tapped.
    debug->ToggleUI(false);
    EXPECT_EQ(ui->alpha, 0.0f);
    EXPECT_TRUE(Shown("MainMenu"));
    TapAt(Centre("PlayButton"));
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED) << "the hidden UI still takes taps";
    Seconds(0.5);
    EXPECT_TRUE(Shown("CoreGame"));
    debug->ToggleUI(true);
    EXPECT_EQ(ui->alpha, 1.0f);
}

TEST_F(DebugPanelTest, TheLanguageRowHasACodePerLocaleAndSwitches)
{
    auto* row = game->GetScene().FindComponent<Varn::Toolkit::Localization::UILanguageRow>(true);
    ASSERT_TRUE(row);
    toggle->passwordLocked = false;  // as an accepted code leaves it
    toggle->SetEnabled(true);
    Frame();
    Frame();
    auto* manager = Varn::Toolkit::Localization::LocalizationManager::Instance();
    const auto& locales = manager->localesList->locales;
    // Fatal on a mismatch, since the loops and lookups below index the captions by locale.
    ASSERT_EQ(row->Captions().size(), locales.size());
    for (std::size_t i = 0; i < locales.size(); ++i) EXPECT_EQ(row->Captions()[i]->GetText(), locales[i]->languageCode);
    // The last locale is picked so that its caption differs from the first. This needs at least
    // two locales: with one, the two colour checks below would look at the same caption and could
    // not both hold.
    const std::size_t last = locales.size() - 1;
    row->Captions()[last]->GetComponentInParent<engine::Button>()->Press();
    EXPECT_EQ(manager->CurrentLocale(), locales[last].Get());
    EXPECT_EQ(row->Captions()[last]->color, glm::vec4(0.3f, 0.9f, 0.4f, 1.0f));
    EXPECT_EQ(row->Captions()[0]->color, glm::vec4(1.0f));
}

}  // namespace
