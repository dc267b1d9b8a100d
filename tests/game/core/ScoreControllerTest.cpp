/*
 * Drives a ScoreController with a simulated game clock and checks how combo, total and events
 * follow from the time between scores. Each score adds its amount times the current combo and then
 * raises the combo by one, while a long enough pause starts again at 1. The fixture hangs the
 * controller below a CoreDefProvider, which supplies the delay, and the last test runs without
 * one. The clock is global state, so it is reset around the tests.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/ScoreController.h"

namespace {

class ScoreControllerTest : public ::testing::Test {
protected:
    ScoreControllerTest()
    {
        engine::Time::Reset();
        auto coreDef = std::make_shared<CoreDef>();
        coreDef->resetComboDelay = 2;
        auto* provider = app.GetScene().CreateObject("Game")->AddComponent<CoreDefProvider>();
        provider->coreDef = engine::AssetRef<CoreDef>(coreDef, "defs/Core.json");
        // The controller has to sit below the provider's node to find its CoreDef. The enemy stays
        // outside, since it serves only as the source passed to IncScore.
        score = app.GetScene().CreateObject("Score", &provider->GetNode())->AddComponent<ScoreController>();
        enemy = &app.GetScene().CreateObject("Enemy")->GetNode();
    }
    ~ScoreControllerTest() override { engine::Time::Reset(); }

    /// Runs frames until the game clock reads `seconds` (to the float the clock adds).
    void ClockTo(double seconds)
    {
        while (engine::Time::GameTime() + 0.25 <= seconds) app.Step(0.25);
        // Covers what is left after the whole quarter-second steps: from 12.0 to 20.1 there are 32
        // steps to 20.0, then one of about 0.1. The clock never runs backwards, so a time already
        // passed does nothing.
        if (engine::Time::GameTime() < seconds) app.Step(seconds - engine::Time::GameTime());
    }

    engine::Application app;
    ScoreController* score = nullptr;
    engine::Node* enemy = nullptr;
};

// resetComboDelay 2. Inside onScore the combo is still the one used for this score;
// inside onCombo it has advanced.
TEST_F(ScoreControllerTest, ComboGrowsAndResetsAfterTheDelay)
{
    struct Kill {
        double clock;
        std::int64_t total;
        std::int64_t comboUsed;
    };
    // The pause is measured from the previous score, not from the start of the combo. The score at
    // 12.5 comes 1.5 after the last and still uses combo 3, giving 3 + 3 = 6. At 14.5 the pause is
    // 2, so combo 1 gives 7.
    const Kill kills[] = {{10.0, 1, 1}, {11.0, 3, 2}, {12.5, 6, 3}, {14.5, 7, 1}, {15.0, 9, 2}};
    std::vector<int> amounts;
    std::vector<std::int64_t> comboInOnScore, comboInOnCombo;
    auto s1 = score->onScore.Subscribe([&](int amount, engine::Node* from, ScoreController::ScoreType type) {
        amounts.push_back(amount);
        comboInOnScore.push_back(score->Combo());
        EXPECT_EQ(from, enemy);
        EXPECT_EQ(type, ScoreController::DEFAULT_SCORE);
    });
    auto s2 = score->onCombo.Subscribe([&] { comboInOnCombo.push_back(score->Combo()); });
    // Without this call the combo would still be 0 instead of 1.
    score->Reset();
    for (const Kill& k : kills) {
        SCOPED_TRACE(testing::Message() << "kill at " << k.clock);
        ClockTo(k.clock);
        score->IncScore(1, enemy, ScoreController::DEFAULT_SCORE);
        EXPECT_EQ(score->Score(), k.total);
        // Reading back() here relies on both events firing inside IncScore, before it returns.
        EXPECT_EQ(comboInOnScore.back(), k.comboUsed);
        EXPECT_EQ(comboInOnCombo.back(), k.comboUsed + 1);
        EXPECT_EQ(score->Combo(), k.comboUsed + 1);
    }
    EXPECT_EQ(amounts, std::vector<int>(std::size(kills), 1));  // the raw amount, never multiplied
}

// Greater or equal: a score exactly resetComboDelay after the previous one starts a new
// combo, also when the clock values are not exact in binary.
TEST_F(ScoreControllerTest, ExactlyTheDelayResetsTheCombo)
{
    struct Case {
        double first;
        double second;
        std::int64_t total;
    };
    // Times must rise through the table, because Reset clears score and combo but the clock runs
    // on. A pause of 2 gives 1 + 1 = 2, and one of 1.75 gives 1 + 2 = 3.
    const Case cases[] = {{10.0, 12.0, 2}, {20.1, 22.1, 2}, {30.0, 31.75, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        score->Reset();
        ClockTo(c.first);
        score->IncScore(1, enemy, ScoreController::DEFAULT_SCORE);
        ClockTo(c.second);
        score->IncScore(1, enemy, ScoreController::DEFAULT_SCORE);
        EXPECT_EQ(score->Score(), c.total);
    }
}

TEST_F(ScoreControllerTest, ResetAndSetup)
{
    EXPECT_EQ(score->Combo(), 0);  // until the first warm-up
    score->Reset();
    EXPECT_EQ(score->Combo(), 1);
    ClockTo(5);
    score->IncScore(4, enemy, ScoreController::DEFAULT_SCORE);
    score->IncScore(4, enemy, ScoreController::DEFAULT_SCORE);
    // Both scores fall on the same clock value, so the combo grows: 4 * 1 + 4 * 2 = 12. Setup then
    // clears only the score and leaves the combo at 3, whereas Reset clears both.
    EXPECT_EQ(score->Score(), 12);
    score->Setup();
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->Combo(), 3);
    score->Reset();
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->Combo(), 1);
}

TEST(ScoreControllerNoDefsTest, WithoutDefinitionsEveryScoreStartsACombo)
{
    engine::Time::Reset();
    engine::LogCapture log;
    engine::Scene scene;
    auto* score = scene.CreateObject("Score")->AddComponent<ScoreController>();
    score->Reset();
    for (int i = 0; i < 3; ++i) score->IncScore(1, nullptr, ScoreController::DEFAULT_SCORE);
    // With no delay to read, even scores at the same instant each use combo 1, so the total is 3
    // and the combo ends at 2.
    EXPECT_EQ(score->Score(), 3);
    EXPECT_EQ(score->Combo(), 2);
    EXPECT_EQ(log.Count("CoreBehaviour should be a child of its CoreDefProvider"), 3);
}

}  // namespace
