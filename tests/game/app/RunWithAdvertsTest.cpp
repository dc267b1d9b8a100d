// The game around a run with the publishing layer in place (the shipped scene,
// headless, the stand-in advertising SDK in each fill state, a recording analytics
// SDK): the analytics of runs, a revive paid by a rewarded video end to end, no
// revive without a video, and the coin multiplication offered once per won run.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Preferences.h"
#include "game/app/AppController.h"
#include "game/app/CurrencyMultiplyOffer.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlayDriver.h"
#include "game/characters/AI.h"
#include "game/characters/AIManager.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/core/IInputsListener.h"
#include "game/core/ScoreController.h"
#include "publishing/MetaSauce.h"
#include "publishing/sdk/AdvertisingSdk.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"
#include "tests/support/RecordingAnalyticsSdk.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

using Fill = VARN::Sdk::StandInAdvertisingSdk::FillState;
using Strings = std::vector<std::string>;

// Call Launch before anything else in a test: app, core and offer are null until it finds them in
// the scene, and driver is null until Drive. They are plain pointers into the running game, so
// each Launch looks up the first three again, while driver keeps its old address until the next
// Drive.
class RunWithAdvertsTest : public ::testing::Test {
protected:
    ~RunWithAdvertsTest() override
    {
        game.reset();
        VARN::Sdk::AdvertisingSdk::Set(nullptr);
    }

    /// The game with the stand-in adverts in `fill`, past the adverts' set-up.
    void Launch(Fill fill)
    {
        // Matters for a test that launches more than once, as WithoutAVideoThereIsNoRevive does:
        // the previous game is gone before its SDK is replaced.
        game.reset();
        VARN::Sdk::AdvertisingSdk::Set(VARN::Sdk::StandInAdvertisingSdk::Create(fill));
        game = testing_support::StartShippedGame(folder.Path(), testing_support::GameMode::Headless);
        // ASSERT macros return without a value when they fail, so this helper has to stay void.
        ASSERT_TRUE(game);
        engine::Scene& scene = game->GetScene();
        app = scene.FindComponent<AppController>();
        core = scene.FindComponent<CoreController>();
        offer = scene.FindComponent<CurrencyMultiplyOffer>();
        ASSERT_TRUE(app && core && offer);
        Seconds(1.0);  // the SDK's asynchronous set-up
    }
    /// A driver that taps through the screens and takes the revives it is offered.
    PlayDriver* Drive()
    {
        engine::Object* o = game->GetScene().CreateObject("Driver");
        // Inactive while the driver is added and filled in, so that it goes active with app and
        // its pause already set.
        o->SetActive(false);
        driver = o->AddComponent<PlayDriver>();
        driver->app = app;
        driver->pauseBetweenRuns = 0.5f;
        o->SetActive(true);
        // Gives up after 30 frames, half a second, without failing, so a test that relies on the
        // started state has to assert it.
        for (int i = 0; i < 30 && core->GameStateMachine.CurrentState() != &core->GS_STARTED; ++i) Frame();
        return driver;
    }
    // A fixed step: waits in these tests are counted in game time and do not depend on how fast
    // the machine runs.
    void Frame() { game->App().Step(1.0 / 60); }
    void Seconds(double s)
    {
        // A part of a frame is dropped: 1.5 s gives 90 frames and 4.5 s gives 270.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) Frame();
    }

    // The order of these members matters: folder, recorder and log exist before the first Launch
    // and are destroyed after the game.
    testing_support::TempDataFolder folder;
    testing_support::AnalyticsInstall analytics;
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    CurrencyMultiplyOffer* offer = nullptr;
    PlayDriver* driver = nullptr;
};

TEST_F(RunWithAdvertsTest, EveryRunReportsItsStartAndItsEnd)
{
    Launch(Fill::NoFill);
    // The cohort has to be the very first call recorded; for the build and the initialization only
    // their presence is checked.
    EXPECT_EQ(analytics.sdk->calls.front(), "cohort " + VARN::MetaSauce::Instance()->GetPlayerCohort());
    EXPECT_NE(std::find(analytics.sdk->calls.begin(), analytics.sdk->calls.end(), "build 0.1"),
              analytics.sdk->calls.end());
    EXPECT_NE(std::find(analytics.sdk->calls.begin(), analytics.sdk->calls.end(), "initialize"),
              analytics.sdk->calls.end())
        << "the tracking consent step started the SDK (at once off iOS)";
    app->Go();
    Frame();
    // Scored before the death, so the three fail entries carry 1234; the second run adds no score
    // and completes with 0.
    core->scoreController->IncScore(1234, nullptr, ScoreController::DEFAULT_SCORE);
    core->CurrentPlayer()->Die();
    app->Quit();
    app->Go();
    Frame();
    core->CurrentPlayer()->winHandler->DidWin();
    // Six entries a run, three at its start and three at its end, with the level reported on both
    // sides of the game. The whole list is compared, so a missing, extra or reordered event fails.
    // The second run is level_1 again, since the first was lost.
    EXPECT_EQ(analytics.sdk->Progressions(),
              (Strings{"start level_1", "start game", "start level_1", "fail level_1 1234", "fail game 1234",
                       "fail level_1 1234", "start level_1", "start game", "start level_1", "complete level_1 0",
                       "complete game 0", "complete level_1 0"}));
}

/// Game over, a watched video, the player revived and steered again, a second death:
/// game over again, and no second revive.
TEST_F(RunWithAdvertsTest, AWatchedVideoRevivesThePlayerOnce)
{
    Launch(Fill::Ready);
    Drive();
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    Player* player = core->CurrentPlayer();
    int overs = 0;
    auto sub = core->onGameOver.Subscribe([&] { ++overs; });
    // No frame runs before the count is checked, so the game over has to be raised inside Die.
    player->Die();
    ASSERT_EQ(overs, 1);
    Seconds(5.0);  // the driver taps revive after its pause; the video takes 5 s
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER) << "the video still plays";
    // The wait above counts from the death but the video starts only after the driver's pause, so
    // it ends a little later than 5 s. This loop allows it up to 120 frames, 2 s, more.
    for (int i = 0; i < 120 && core->GameStateMachine.CurrentState() != &core->GS_STARTED; ++i) Frame();
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED) << "revived once the video was watched";
    EXPECT_TRUE(core->ReviveDone);
    EXPECT_FALSE(player->Dead());
    EXPECT_TRUE(driver->Results().empty()) << "a revived run goes on";

    const glm::vec3 before = player->GetNode().Position();
    for (int i = 0; i < 30; ++i) {
        // The move is sent again before every frame, to whichever listener is current after the
        // revive; steering that stayed cut off would leave the player short of the 0.5 units.
        core->GetCurrentInputsListener()->InputMove(glm::vec3(1, 0, 0), 1.0f);
        Frame();
    }
    EXPECT_GT(glm::distance(before, player->GetNode().Position()), 0.5f);

    player->Die();
    EXPECT_EQ(overs, 2);
    Seconds(1.5);  // the retry panel at once, tapped after the driver's pause
    ASSERT_EQ(driver->Results().size(), 1u) << "no second revive: the run ends";
    EXPECT_EQ(driver->Results()[0].outcome, PlayDriver::Outcome::LOST);
    EXPECT_TRUE(driver->Results()[0].revived);
}

TEST_F(RunWithAdvertsTest, WithoutAVideoThereIsNoRevive)
{
    for (Fill fill : {Fill::NoFill, Fill::Fail}) {
        SCOPED_TRACE(VARN::Sdk::StandInAdvertisingSdk::ToString(fill));
        Launch(fill);
        Drive();
        core->CurrentPlayer()->Die();
        Seconds(8.0);  // nofill: the retry panel at once; fail: the offer runs out after the failed video
        // Exactly one result also bounds the wait from above: a second finished run within the 8 s
        // would break the count.
        ASSERT_EQ(driver->Results().size(), 1u);
        EXPECT_EQ(driver->Results()[0].outcome, PlayDriver::Outcome::LOST);
        EXPECT_FALSE(driver->Results()[0].revived);
        EXPECT_FALSE(core->ReviveDone);
    }
}

TEST_F(RunWithAdvertsTest, TheCoinsOfAWonRunAreMultipliedOnceForAWatchedVideo)
{
    Launch(Fill::Ready);
    app->Go();
    Frame();
    EXPECT_FALSE(offer->IsAvailable()) << "only after a win";
    std::int64_t gained = 0;
    int lastGain = 0;
    auto gains = core->currenciesController.onWinCurrencies.Subscribe([&](int count, engine::Node*) {
        gained += count;
        lastGain = count;
    });
    // Read before the kill and the win, so that every gain the listener adds up also falls into
    // the final balance.
    const std::int64_t banked = app->GetCurrencies();
    ASSERT_FALSE(AIManager::Instance()->allAis.empty());
    // The run needs coins of its own for a multiplication to show; the check that wonBefore is
    // above 0 guards this.
    AIManager::Instance()->allAis[0]->deathHandler->DieNow();
    core->CurrentPlayer()->winHandler->DidWin();
    ASSERT_TRUE(offer->IsAvailable());

    std::vector<bool> answers;
    // Stays -1 if the multiply event never comes, which the later check for a value above 0
    // catches.
    int wonBefore = -1;
    // When this event comes, the extra gain is already in CurrenciesWon and in lastGain, so the
    // difference is what the run had before. With 10 coins and a multiplier of 3, the extra gain
    // is 20, the total 30 and wonBefore 10.
    auto multiplied = core->currenciesController.onMultiplyCurrencies.Subscribe(
        [&] { wonBefore = core->currenciesController.CurrenciesWon() - lastGain; });
    offer->Offer([&](bool multiplied) { answers.push_back(multiplied); });
    EXPECT_FALSE(offer->IsAvailable()) << "one video at a time";
    Seconds(4.5);
    EXPECT_TRUE(answers.empty()) << "not before the video ends";
    Seconds(1.0);
    ASSERT_EQ(answers, std::vector<bool>{true});
    const int multiplier = core->currenciesController.Def().currencyMultiplier;
    ASSERT_GT(wonBefore, 0);
    EXPECT_EQ(lastGain, wonBefore * (multiplier - 1)) << "the extra gain makes the run's coins " << multiplier << "x";
    EXPECT_EQ(app->GetCurrencies(), banked + gained) << "every gain banked, the multiplication too";

    // The refusal comes within the call, as no frame runs before the check, and the callback still
    // gets its answer, false.
    offer->Offer([&](bool multiplied) { answers.push_back(multiplied); });
    EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "once per won run";
}

}  // namespace
