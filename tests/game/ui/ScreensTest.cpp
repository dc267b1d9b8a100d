// The game's screens on the shipped scene (headless, with the null renderer and the
// UI, the stand-in adverts): the numbers each screen shows before and after a win,
// the best-score badge, the revive offer and its timer on real time, one revive per
// run, the health gauge and the combo, the coins flying into the counter, the back
// key, and touches over a screen never steering the player.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppController.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/IInputsListener.h"
#include "game/core/ScoreController.h"
#include "game/ui/UICoins.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettings.h"
#include "game/ui/UIVictory.h"
#include "publishing/sdk/AdvertisingSdk.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMenusController.h"

namespace {

using Fill = VARN::Sdk::StandInAdvertisingSdk::FillState;
using Varn::Toolkit::UI::UIIncrementableCounter;

class ScreensTest : public ::testing::Test {
protected:
    ~ScreensTest() override
    {
        game.reset();
        engine::Time::SetTimeScale(1);
        engine::Input::Reset();
        VARN::Sdk::AdvertisingSdk::Set(nullptr);
    }

    /// The game with the stand-in adverts in `fill`, past the adverts' set-up; the
    /// saved level is `level`.
    void Launch(Fill fill = Fill::Ready, std::int64_t level = 0)
    {
        game.reset();
        engine::Input::Reset();
        VARN::Sdk::AdvertisingSdk::Set(VARN::Sdk::StandInAdvertisingSdk::Create(fill));
        if (level > 0)
            folder.Write("save.json",
                         R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[)" + std::to_string(level) + "]}}");
        game = testing_support::StartShippedGame(folder.Path(), testing_support::GameMode::Headless);
        ASSERT_TRUE(game);
        engine::Scene& scene = game->GetScene();
        app = scene.FindComponent<AppController>();
        core = scene.FindComponent<CoreController>();
        mainMenu = scene.FindComponent<UIMainMenu>(true);
        hud = scene.FindComponent<UICoreGame>(true);
        gameOver = scene.FindComponent<UIGameOver>(true);
        victory = scene.FindComponent<UIVictory>(true);
        settings = scene.FindComponent<UISettings>(true);
        coins = scene.FindComponent<UICoins>(true);
        ASSERT_TRUE(app && core && mainMenu && hud && gameOver && victory && settings && coins);
        Seconds(1.0);  // the first frame, the adverts' set-up, the menu's animation
    }
    void Frame() { game->App().Step(1.0 / 60); }
    void Seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame();
    }
    engine::Object* Find(const char* name) const { return game->GetScene().Find(name); }
    bool Shown(const engine::Component* c) const { return c && c->GetObject().ActiveInHierarchy(); }
    bool Shown(const char* name) const
    {
        const engine::Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    /// Taps the named control where it is on screen, as a finger would.
    void Tap(const char* name)
    {
        engine::Object* o = Find(name);
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << name << " is not shown";
        glm::vec3 corners[4];
        o->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        engine::Input::InjectPress((glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f);
        Frame();
        engine::Input::InjectRelease();
        Frame();
    }
    static std::int64_t Shows(const engine::Ref<UIIncrementableCounter>& counter)
    {
        return counter ? counter->currentValue() : -1;
    }
    void Play()
    {
        Tap("PlayButton");
        ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    }
    /// Takes the run's enemies out (they would hook the player and earn coins).
    void NoEnemies()
    {
        for (const engine::Ref<AI>& ai : AIManager::Instance()->allAis)
            if (AI* a = ai.Get()) a->GetObject().SetActive(false);
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    UIMainMenu* mainMenu = nullptr;
    UICoreGame* hud = nullptr;
    UIGameOver* gameOver = nullptr;
    UIVictory* victory = nullptr;
    UISettings* settings = nullptr;
    UICoins* coins = nullptr;
};

TEST_F(ScreensTest, LevelNumbersAreOneBasedBeforeAndAfterAWin)
{
    Launch();
    ASSERT_TRUE(Shown(mainMenu));
    EXPECT_FALSE(Shown(hud));
    EXPECT_EQ(Shows(mainMenu->level), 1);
    Play();
    Seconds(0.5);
    EXPECT_TRUE(Shown(hud));
    EXPECT_FALSE(Shown(mainMenu));
    EXPECT_EQ(Shows(hud->level), 1);

    core->CurrentPlayer()->winHandler->DidWin();
    Seconds(1.0);
    ASSERT_TRUE(Shown(victory));
    EXPECT_EQ(Shows(victory->levelCounter), 1) << "the level just won";
    Tap("ContinueButton");
    Seconds(0.5);
    ASSERT_TRUE(Shown(mainMenu));
    EXPECT_FALSE(Shown(victory));
    EXPECT_EQ(Shows(mainMenu->level), 2);
    EXPECT_EQ(core->CurrentLevelIdx(), 1);
}

TEST_F(ScreensTest, TheBestScoreBadgeShowsForANewBestAndATieNotBelow)
{
    struct Case {
        std::int64_t best, score;
        bool badge;
    };
    for (const Case c : {Case{5, 6, true}, Case{5, 5, true}, Case{5, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.score) + " against " + std::to_string(c.best));
        Launch();
        game->GetScene().FindComponent<SavedDataController>()->SavedData().inventory.SetCount(
            SavedDataTUType::BEST_SCORE_DEFAULT, c.best);
        Play();
        core->scoreController->IncScore(c.score, nullptr, ScoreController::DEFAULT_SCORE);
        core->CurrentPlayer()->winHandler->DidWin();
        Seconds(1.5);
        ASSERT_TRUE(Shown(victory));
        EXPECT_EQ(victory->best.Get()->ActiveInHierarchy(), c.badge);
        EXPECT_EQ(Shows(victory->scoreCounter), c.score) << "counted up to the run's score";
    }
}

/// The offer runs on real time: at a time scale of 0 its gauge is at half after half
/// the offer, and the retry panel replaces it at the end.
TEST_F(ScreensTest, TheReviveOfferRunsOutOnRealTime)
{
    Launch();
    Play();
    core->CurrentPlayer()->Die();
    Frame();
    ASSERT_TRUE(Shown(gameOver));
    ASSERT_TRUE(Shown("RespawnCont"));
    EXPECT_FALSE(Shown("RetryCont"));
    engine::Time::SetTimeScale(0);
    const float duration = core->CoreDef()->maxReviveDuration;
    Seconds(duration / 2);
    // The gauge's own easing runs on game time: its target is what the offer says.
    EXPECT_NEAR(gameOver->respawnGauge->TargetValue(), 0.5f, 0.02f);
    Seconds(duration / 2 + 0.1);
    EXPECT_FALSE(Shown("RespawnCont"));
    EXPECT_TRUE(Shown("RetryCont"));
}

TEST_F(ScreensTest, OneRevivePerRunAndNoOfferWithoutAVideo)
{
    Launch(Fill::Ready);
    Play();
    core->CurrentPlayer()->Die();
    Seconds(0.3);
    Tap("ReviveButton");
    Seconds(5.5);  // the test advert
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED) << "revived";
    EXPECT_TRUE(Shown(hud));
    core->CurrentPlayer()->Die();
    Frame();
    EXPECT_TRUE(Shown("RetryCont")) << "the run's revive is used: retry at once";
    EXPECT_FALSE(Shown("RespawnCont"));
    Tap("RetryButton");
    Seconds(0.5);
    EXPECT_TRUE(Shown(mainMenu));
    EXPECT_FALSE(core->ReviveDone) << "retry gives the next run its revive";

    Launch(Fill::NoFill);
    Play();
    core->CurrentPlayer()->Die();
    Frame();
    EXPECT_TRUE(Shown("RetryCont"));
    EXPECT_FALSE(Shown("RespawnCont"));
}

/// A video closed early leaves the offer running; an answer that comes after the
/// offer was left revives nothing.
TEST_F(ScreensTest, AVideoThatEndsAfterTheOfferWasLeftRevivesNothing)
{
    Launch(Fill::Ready);
    Play();
    core->CurrentPlayer()->Die();
    Seconds(0.3);
    Tap("ReviveButton");
    Seconds(0.5);
    ASSERT_TRUE(gameOver->WaitingForVideo());
    gameOver->NoThanks();  // the offer is given up while the video plays
    Seconds(5.5);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER) << "no revive";
    EXPECT_TRUE(Shown("RetryCont"));
}

TEST_F(ScreensTest, TheHealthGaugeShowsBelowFullHealthAndTheComboFromTwo)
{
    Launch();
    Play();
    std::vector<engine::Ref<AI>> ais = AIManager::Instance()->allAis;
    NoEnemies();
    Seconds(0.2);
    EXPECT_FALSE(Shown("HealthGaugeCont")) << "hidden at full health";
    ASSERT_FALSE(ais.empty());
    core->CurrentPlayer()->OnHooked(ais[0].Get());
    Seconds(0.2);
    EXPECT_TRUE(Shown("HealthGaugeCont"));
    core->CurrentPlayer()->OnUnHooked(ais[0].Get());
    Frame();
    EXPECT_FALSE(Shown("HealthGaugeCont"));

    EXPECT_FALSE(Shown(hud->combo.Get())) << "a combo of 1: before any score";
    core->scoreController->IncScore(1, nullptr, ScoreController::DEFAULT_SCORE);
    Seconds(0.3);
    ASSERT_EQ(core->scoreController->Combo(), 2) << "the next score counts double";
    EXPECT_TRUE(Shown(hud->combo.Get()));
    EXPECT_EQ(Shows(hud->combo), 2);
}

TEST_F(ScreensTest, CoinsFlyOneByOneAndTheCounterReachesTheSavedTotal)
{
    Launch();
    Play();
    NoEnemies();
    const int before = coins->CoinsPopped();
    core->currenciesController.WinCurrency(7, &core->CurrentPlayer()->GetNode());
    Seconds(3.0);
    EXPECT_EQ(coins->CoinsPopped() - before, 7) << "one coin per coin";
    EXPECT_EQ(coins->CoinsArrived(), coins->CoinsPopped());
    EXPECT_EQ(Shows(coins->coinsCounter), app->GetCurrencies());
    EXPECT_EQ(app->GetCurrencies(), 7);
}

TEST_F(ScreensTest, BackClosesOnlyTheTopMenuThatAllowsIt)
{
    Launch();
    Tap("SettingsButton");
    Seconds(0.4);
    ASSERT_TRUE(Shown(settings));
    engine::Input::InjectKey(engine::KeyCode::Escape);
    Seconds(0.4);
    EXPECT_FALSE(Shown(settings));
    EXPECT_TRUE(Shown(mainMenu)) << "the main menu does not close on back";
    engine::Input::InjectKey(engine::KeyCode::Escape);
    Seconds(0.4);
    EXPECT_TRUE(Shown(mainMenu));
}

/// A touch that starts on a screen (here the settings panel) never steers the runner.
TEST_F(ScreensTest, ATouchOverAScreenNeverSteersThePlayer)
{
    Launch();
    Play();
    core->CurrentPlayer()->Die();
    Seconds(0.3);
    ASSERT_TRUE(Shown(gameOver));
    engine::Input::InjectPress(glm::vec2(100, 100));  // on the game-over overlay
    Frame();
    engine::Input::InjectDrag(glm::vec2(100, 300));
    Seconds(0.3);
    engine::Input::InjectRelease();
    Frame();
    const Player* player = core->CurrentPlayer();
    EXPECT_EQ(player->LastMoveSpeed(), glm::vec3(0.0f));
}

}  // namespace
