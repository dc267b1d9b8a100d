/*
 * Runs wins and multiplications through a currencies controller and checks both its totals and the
 * events it fires. The fixture's listeners record each gain and count the multiply events, while
 * Setup gives the controller a multiplier and resets its run. Multiplying is announced as one more
 * gain, the difference to the new total, and works once until the next Reset.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/CoreCurrenciesController.h"

namespace {

class CoreCurrenciesControllerTest : public ::testing::Test {
protected:
    CoreCurrenciesControllerTest()
    {
        coin = &scene.CreateObject("Coin")->GetNode();
        won = currencies.onWinCurrencies.Subscribe([this](int count, engine::Node* from) {
            gains.push_back(count);
            EXPECT_EQ(from, coin);
        });
        multiplied = currencies.onMultiplyCurrencies.Subscribe([this] {
            ++multiplyEvents;
            // The flag must already be set when listeners hear of the multiplication.
            EXPECT_TRUE(currencies.CurrenciesMultiplied());
        });
    }
    void Setup(int multiplier)
    {
        CoreCurrenciesDef def;
        def.currencyMultiplier = multiplier;
        currencies.Setup(def);
        currencies.Reset();
    }

    engine::Scene scene;
    engine::Node* coin = nullptr;
    CoreCurrenciesController currencies;
    std::vector<int> gains;
    int multiplyEvents = 0;
    // Declared last, so destroyed first: the subscriptions end before the controller and the
    // vector their callbacks use.
    engine::Subscription won, multiplied;
};

TEST_F(CoreCurrenciesControllerTest, MultiplyAnnouncesTheExtraGainOnce)
{
    struct Case {
        const char* name;
        int multiplier;
        int won;
        int extra;
    };
    // The extra gain is won * (multiplier - 1): 10 * 3 - 10 = 20. A gain of 0 is announced too.
    const Case cases[] = {
        {"times 3", 3, 10, 20},
        {"times 1: a gain of 0, still multiplied", 1, 10, 0},
        {"nothing won", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setup(c.multiplier);
        gains.clear();
        multiplyEvents = 0;
        if (c.won) currencies.WinCurrency(c.won, coin);
        currencies.MultiplyCurrencies(coin);
        // The second call must change nothing: no gain, no event.
        currencies.MultiplyCurrencies(coin);
        std::vector<int> expected;
        if (c.won) expected.push_back(c.won);
        expected.push_back(c.extra);
        EXPECT_EQ(gains, expected);
        EXPECT_EQ(currencies.CurrenciesWon(), c.won + c.extra);
        EXPECT_TRUE(currencies.CurrenciesMultiplied());
        EXPECT_EQ(multiplyEvents, 1);
    }
}

TEST_F(CoreCurrenciesControllerTest, ResetStartsANewRun)
{
    Setup(2);
    EXPECT_EQ(currencies.Def().currencyMultiplier, 2);
    currencies.WinCurrency(7, coin);
    currencies.MultiplyCurrencies(coin);
    EXPECT_EQ(currencies.CurrenciesWon(), 14);
    currencies.Reset();
    EXPECT_EQ(currencies.CurrenciesWon(), 0);
    EXPECT_FALSE(currencies.CurrenciesMultiplied());
    currencies.WinCurrency(5, coin);
    currencies.WinCurrency(1, coin);
    currencies.MultiplyCurrencies(coin);
    // First run: 7 doubled adds 7. Second run: 5 + 1 = 6 doubled adds 6, which makes 12, with
    // nothing left of the first 14.
    EXPECT_EQ(gains, (std::vector<int>{7, 7, 5, 1, 6}));
    EXPECT_EQ(currencies.CurrenciesWon(), 12);
    EXPECT_EQ(multiplyEvents, 2);
}

}  // namespace
