// The application controller and the settings on the shipped scene (headless, logic
// only), with a real saved file in a temporary data folder: first start, best scores,
// banked coins, the debug operations, reset, needRestart, and what survives a restart
// of the program.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Preferences.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/GameAppConfig.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/fx/AudioManager.h"
#include "toolkit/vibration/VibrationManager.h"

namespace {

// Drives the whole game one frame at a time and checks the application controller by what it
// leaves behind: its getters, the events it raises and the text of the saved file. The fixture's
// Launch starts the game on a folder that outlives it, finds the components again and records
// saves and events, so a second Launch reads what the first one wrote. Tests that compare events
// empty the list just before the action they measure. The last test does without the fixture and
// builds a bare scene with two components.
constexpr const char* kBrandNew =
    R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})";

class AppControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Launch(); }
    void TearDown() override { game.reset(); }

    /// Starts the program on the shipped scene (the previous one stops first), and
    /// runs its first frame.
    void Launch()
    {
        // The old game must be gone before the new one starts: the assignment alone would build
        // the new one first, with both alive on the same folder.
        game.reset();
        game = testing_support::StartShippedGame(folder.Path());
        ASSERT_TRUE(game);
        engine::Scene& scene = game->GetScene();
        app = scene.FindComponent<AppController>();
        core = scene.FindComponent<CoreController>();
        saved = scene.FindComponent<SavedDataController>();
        ASSERT_TRUE(app && core && saved);
        // Counting starts after the game is built, so saves made while it starts are left out, but
        // those of the first frame below are included. Tests therefore compare differences, not
        // totals.
        saves = 0;
        savesSub = saved->onStoredPlayerDataUpdated.Subscribe([this] { ++saves; });
        events.clear();
        subs.clear();
        subs.push_back(app->onGameExited.Subscribe([this] { events.push_back("exited"); }));
        subs.push_back(app->onCurrenciesChanged.Subscribe([this] { events.push_back("coins"); }));
        subs.push_back(app->onLevelChanged.Subscribe([this] { events.push_back("level"); }));
        subs.push_back(app->onLevelCleared.Subscribe([this] { events.push_back("cleared"); }));
        subs.push_back(app->onBestScoreChanged.Subscribe([this] { events.push_back("best"); }));
        Frame();
    }
    void Frame() { game->App().Step(1.0 / 60); }
    /// What the file holds once the writes handed to the background are done.
    std::string FileText()
    {
        // Writes are done in the background; without the flush the file could still hold an older
        // record.
        saved->FlushSaves();
        return folder.Read("save.json");
    }
    /// Starts the warmed-up run and scores `score` in it.
    void PlayAndScore(std::int64_t score)
    {
        app->Go();
        Frame();
        // A score of 0 skips IncScore altogether, so the run has started but no score was ever
        // added.
        if (score > 0) core->scoreController->IncScore(score, nullptr, ScoreController::DEFAULT_SCORE);
    }
    using Strings = std::vector<std::string>;

    // Declared before the game, so it is destroyed after it, and shared by every Launch of one
    // test.
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    // These three point into the running game's scene. Launch looks them up again; a copy kept
    // from before a Launch dangles.
    AppController* app = nullptr;
    CoreController* core = nullptr;
    SavedDataController* saved = nullptr;
    int saves = 0;
    engine::Subscription savesSub;
    Strings events;
    std::vector<engine::Subscription> subs;
};

TEST_F(AppControllerTest, TheFirstStartWarmsUpLevelZeroWithAFreshRecord)
{
    EXPECT_EQ(app->GetPlayerLevel(), 0);
    EXPECT_EQ(app->GetBestScore(), 0);
    EXPECT_EQ(app->GetCurrencies(), 0);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP) << "the first frame went back to the menu";
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    EXPECT_TRUE(AppSettings::Instance()->VibrationsEnabled());
    EXPECT_TRUE(AppSettings::Instance()->AudioEnabled());
    // The comparison is exact, key order included: a fresh record has an empty inventory, not
    // entries with the value 0.
    EXPECT_EQ(FileText(), kBrandNew);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
}

TEST_F(AppControllerTest, OnlyAStrictlyGreaterScoreIsANewBest)
{
    // Puts the best score in the record directly, so the run that follows can tie it at 5 and the
    // next one beat it with 6.
    saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 5);
    PlayAndScore(5);
    // Drops what starting the run and scoring raised; from here only the death can add an event or
    // a save.
    events.clear();
    const int before = saves;
    core->CurrentPlayer()->Die();
    EXPECT_EQ(app->GetBestScore(), 5);
    EXPECT_EQ(events, Strings{}) << "a tie changes nothing";
    EXPECT_EQ(saves, before);

    app->Quit();
    PlayAndScore(6);
    events.clear();
    core->CurrentPlayer()->Die();
    EXPECT_EQ(app->GetBestScore(), 6);
    EXPECT_EQ(events, Strings{"best"});
    EXPECT_EQ(app->GetPlayerLevel(), 0) << "a game over keeps the level";
    EXPECT_NE(FileText().find(R"({"type":10,"id":""})"), std::string::npos);
}

TEST_F(AppControllerTest, AWinAdvancesTheLevelAndBanksItsCoinsBeforeAnnouncingIt)
{
    saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 100);
    PlayAndScore(3);
    events.clear();
    // Starting at -1 makes the checks below fail if the event never comes, since neither value can
    // then match.
    std::int64_t levelWhenCleared = -1, coinsWhenCleared = -1;
    auto s = app->onLevelCleared.Subscribe([&] {
        levelWhenCleared = app->GetPlayerLevel();
        coinsWhenCleared = app->GetCurrencies();
    });
    core->CurrentPlayer()->winHandler->DidWin();
    EXPECT_EQ(app->GetPlayerLevel(), 1);
    EXPECT_EQ(levelWhenCleared, 1) << "saved before the event";
    // The reward is that of level 0, the one just won, although the player's level already reads 1
    // at this point.
    EXPECT_EQ(coinsWhenCleared, core->currenciesController.Def().LevelReward(0))
        << "the level's reward is banked before the win is announced";
    // The whole list is compared, so the order counts, and a win must not raise the level event
    // either.
    EXPECT_EQ(events, (Strings{"coins", "cleared"})) << "no new best below the saved one";
}

TEST_F(AppControllerTest, EveryCoinGainIsSavedAndAnnounced)
{
    PlayAndScore(0);
    events.clear();
    const int before = saves;
    for (int count : {1, 1, 1}) core->currenciesController.WinCurrency(count, nullptr);
    EXPECT_EQ(saves - before, 3);
    EXPECT_EQ(events, (Strings{"coins", "coins", "coins"}));
    EXPECT_EQ(app->GetCurrencies(), 3);
    core->currenciesController.WinCurrency(0, nullptr);
    EXPECT_EQ(saves - before, 4) << "a gain of 0 still saves";
    EXPECT_EQ(events.size(), 4u);
    EXPECT_NE(FileText().find(R"({"type":0,"id":""})"), std::string::npos);

    app->DebugRich();
    app->DebugRich();
    // The 3 coins won above plus 200000 from the two calls: DebugRich adds to the balance and does
    // not replace it.
    EXPECT_EQ(app->GetCurrencies(), 200003);
    app->DebugPoor();
    EXPECT_EQ(app->GetCurrencies(), 0);
}

TEST_F(AppControllerTest, SavesThatFailAreReportedOnceUntilSavingWorksAgain)
{
    PlayAndScore(0);
    saved->FlushSaves();
    // A folder where the temporary file goes: every write fails, as on a full disk.
    std::filesystem::create_directory(folder.File("save.json.tmp"));
    // Flushing after each gain makes every one a separate failed write, so a single message shows
    // that repeats are held back.
    for (int i = 0; i < 4; ++i) {
        core->currenciesController.WinCurrency(1, nullptr);
        saved->FlushSaves();
    }
    auto notSaving = [this] {
        Strings out;
        // Only errors that begin with this text count; rfind with position 0 tests the start of
        // the string and nothing further.
        for (const std::string& e : log.Texts(engine::LogLevel::Error))
            if (e.rfind("Progress is not being saved: ", 0) == 0) out.push_back(e);
        return out;
    };
    ASSERT_EQ(notSaving().size(), 1u);
    EXPECT_NE(notSaving()[0].find(folder.File("save.json.tmp")), std::string::npos) << notSaving()[0];

    std::filesystem::remove(folder.File("save.json.tmp"));
    core->currenciesController.WinCurrency(1, nullptr);  // answers the last failed write
    core->currenciesController.WinCurrency(1, nullptr);
    EXPECT_EQ(notSaving().size(), 1u);
    const Strings infos = log.Texts(engine::LogLevel::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Progress is being saved again"), infos.end());
    // 4 gains during the failures and 2 after them: a failed write loses no coins, because the
    // next good one carries the whole balance.
    EXPECT_EQ(app->GetCurrencies(), 6);
    // The list holds the 6 alone, so the coins must be the inventory's only entry; the run scored
    // nothing that could add a best score.
    EXPECT_NE(FileText().find(R"("values":[6])"), std::string::npos) << FileText();
}

TEST_F(AppControllerTest, ResetDataEmptiesThePreferencesAndStartsAFreshRecord)
{
    // Level 7 is set without warming it up; DebugNextLevel then moves both the saved level and the
    // running one to 8.
    saved->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, 7);
    saved->SavedData().audioEnabled = false;
    // A preference is kept apart from the saved record, so this shows that ResetData clears both
    // stores.
    engine::Preferences::SetString("VarnSauceAdapter_Current_Cohort", "B");
    app->DebugNextLevel();
    EXPECT_EQ(app->GetPlayerLevel(), 8);
    EXPECT_EQ(core->CurrentLevelIdx(), 8);
    events.clear();

    app->ResetData();
    EXPECT_EQ(events, (Strings{"coins", "level", "exited"}));
    EXPECT_FALSE(engine::Preferences::HasKey("VarnSauceAdapter_Current_Cohort"));
    EXPECT_EQ(app->GetPlayerLevel(), 0);
    EXPECT_EQ(core->CurrentLevelIdx(), 0);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP);
    // The text also proves that the audio setting turned off above is back on and that the level
    // entry is removed, not set to 0.
    EXPECT_EQ(FileText(), kBrandNew);
}

TEST_F(AppControllerTest, NeedRestartRestartsTheLevelOnceAtTheNextFrame)
{
    PlayAndScore(4);
    int warmups = 0, starts = 0;
    auto w = core->onWarmup.Subscribe([&] { ++warmups; });
    auto g = core->onGameStarted.Subscribe([&] { ++starts; });
    app->needRestart = true;
    EXPECT_EQ(warmups, 0) << "not before the next frame";
    // The first frame answers the flag; the second would bring both counts to 2 if the flag were
    // not cleared.
    Frame();
    Frame();
    EXPECT_EQ(warmups, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(app->needRestart);
    // The restart passes through the warm-up and straight into a started run, where the score of 4
    // is back to 0.
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    EXPECT_EQ(core->scoreController->Score(), 0);
}

/// Level, best score and coins survive a restart of the program; the settings are
/// applied before the first frame.
TEST_F(AppControllerTest, ProgressAndSettingsSurviveARestart)
{
    PlayAndScore(9);
    core->currenciesController.WinCurrency(4, nullptr);
    core->CurrentPlayer()->winHandler->DidWin();
    // Read after the win, so it holds the level's reward as well as the 4 coins.
    const std::int64_t coins = app->GetCurrencies();
    AppSettings::Instance()->VibrationsEnabled(false);
    AppSettings::Instance()->AudioEnabled(false);
    EXPECT_FALSE(Varn::Toolkit::Vibration::VibrationManager::Enabled);

    // The flag is static and outlives the game object. Left false, it would pass the check after
    // Launch even if the saved setting were never applied.
    Varn::Toolkit::Vibration::VibrationManager::Enabled = true;  // as a new process starts
    Launch();
    EXPECT_EQ(app->GetPlayerLevel(), 1);
    EXPECT_EQ(core->CurrentLevelIdx(), 1) << "the saved level is warmed up";
    EXPECT_EQ(app->GetBestScore(), 9);
    EXPECT_EQ(app->GetCurrencies(), coins);
    EXPECT_FALSE(Varn::Toolkit::Vibration::VibrationManager::Enabled);
    EXPECT_FALSE(AppSettings::Instance()->AudioEnabled());
    float db = 0;
    // The volume is compared only when the mixer knows the parameter; otherwise this check is
    // skipped.
    if (engine::AudioMixer::GetFloat("SFXVolume", db)) {
        EXPECT_EQ(db, Varn::Toolkit::AudioManager::kDisabledDb);
    }

    // The setter reaches the vibration manager at once, without a restart, and leaves the static
    // flag on for tests that run later in the same process.
    AppSettings::Instance()->VibrationsEnabled(true);
    EXPECT_TRUE(Varn::Toolkit::Vibration::VibrationManager::Enabled);
}

TEST(AppSettingsTest, WithoutAnAudioManagerTheAudioSettingIsStillSaved)
{
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    engine::Scene scene;
    engine::Object* o = scene.CreateObject("Saved");
    auto* saved = o->AddComponent<SavedDataController>();
    saved->dataPath = "settings.json";
    engine::Object* s = scene.CreateObject("Settings");
    // The object stays inactive while it is wired up, so the settings have their data controller
    // before they become active.
    s->SetActive(false);
    auto* settings = s->AddComponent<AppSettings>();
    settings->savedDataController = saved;
    s->SetActive(true);
    settings->AudioEnabled(false);
    EXPECT_FALSE(settings->AudioEnabled());
    // The file is read without a flush, so the write must be finished when the setter returns.
    // Only the audio value differs from a fresh record.
    EXPECT_EQ(folder.Read("settings.json"),
              R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})");
}

}  // namespace
