/*
 * Runs a HealthHandler through hits, refills and regeneration on a clock the tests advance by
 * hand. Setup fills the pool, Hit drains it and raises OnDie when it reaches zero, and stepping
 * the application lets health grow back once the delay since the last damage has passed. The
 * fixture counts deaths through its own subscriber, so a repeated kill shows up as a second count.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/characters/HealthHandler.h"

namespace {

class HealthHandlerTest : public ::testing::Test {
protected:
    HealthHandlerTest()
    {
        engine::Time::Reset();
        health = app.GetScene().CreateObject("Player")->AddComponent<HealthHandler>();
        health->OnDie.Add([this] { ++deaths; });
    }
    ~HealthHandlerTest() override { engine::Time::Reset(); }

    void Frames(int n)
    {
        // A quarter second is exact in binary, so times and health add up without rounding and the
        // tests can compare floats for equality.
        for (int i = 0; i < n; ++i) app.Step(0.25);
    }

    engine::Application app;
    HealthHandler* health = nullptr;
    int deaths = 0;
};

TEST_F(HealthHandlerTest, SetupTakesTheOverrideOnlyWhenGiven)
{
    health->def = HealthDef{5, 1, 1};
    health->Setup(std::nullopt);
    EXPECT_EQ(health->def.maxHP, 5);
    EXPECT_EQ(health->Health(), 5);

    // Lowered first so that the refill shows: Setup has to bring it from 1 to the new maximum of
    // 12.
    health->SetHealth(1);
    health->Setup(HealthDef{12, 2, 3});
    EXPECT_EQ(health->def.maxHP, 12);
    EXPECT_EQ(health->def.noDamageRefillDelay, 2);
    EXPECT_EQ(health->def.refillHPPerSec, 3);
    EXPECT_EQ(health->Health(), 12);
}

TEST_F(HealthHandlerTest, HitsClampAtZeroAndKillOnce)
{
    struct Case {
        const char* name;
        std::vector<float> hits;
        float health;
        int deaths;
    };
    const Case cases[] = {
        {"partial", {3, 2}, 5, 0},          {"exact", {4, 6}, 0, 1},   {"overkill", {25}, 0, 1},
        {"after death", {10, 1, 50}, 0, 1}, {"no damage", {0}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setup also refills a pool emptied by the previous case, so each row starts alive at 10.
        // The overkill row then ends at 0, not at 10 - 25 = -15.
        health->Setup(HealthDef{10, 1, 1});
        deaths = 0;
        for (float h : c.hits) health->Hit(h);
        EXPECT_EQ(health->Health(), c.health);
        EXPECT_EQ(deaths, c.deaths);
    }
}

TEST_F(HealthHandlerTest, KillingHitStampsTimeAfterTheCallbackAndDeadHitsDoNot)
{
    health->Setup(HealthDef{10, 1, 1});
    Frames(2);  // t = 0.5
    float stampSeenByCallback = -1;
    health->OnDie.Add([&] { stampSeenByCallback = health->LastDamageTime(); });
    health->Hit(4);
    EXPECT_EQ(health->LastDamageTime(), 0.5f);
    Frames(2);  // t = 1
    health->Hit(6);
    // The callback runs before the killing hit is stamped, so it still reads the time of the
    // earlier hit, 0.5.
    EXPECT_EQ(stampSeenByCallback, 0.5f);
    EXPECT_EQ(health->LastDamageTime(), 1.0f);
    Frames(2);  // t = 1.5
    health->Hit(1);
    EXPECT_EQ(health->LastDamageTime(), 1.0f);
    EXPECT_EQ(deaths, 1);
}

// maxHP 10, delay 1 s, 4 HP/s, frames of 0.25 s: a hit at t = 1 blocks regeneration
// through t = 2 (not strictly past the delay), then +1 a frame up to exactly 10.
TEST_F(HealthHandlerTest, RegeneratesOnlyAfterTheDelayAndStopsAtMax)
{
    health->Setup(HealthDef{10, 1, 4});
    Frames(4);  // t = 1
    health->Hit(6.5f);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        seen.push_back(health->Health());
    }
    // 10 - 6.5 leaves 3.5, held for the four frames up to t = 2. The gain starts at t = 2.25 with
    // 4 × 0.25 = 1 a frame.
    EXPECT_EQ(seen, (std::vector<float>{3.5f, 3.5f, 3.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f}));
    // 9.5 + 1 would be 10.5, so this frame tests the cap.
    Frames(1);
    EXPECT_EQ(health->Health(), 10);
    Frames(4);
    EXPECT_EQ(health->Health(), 10);

    // A new hit restarts the wait.
    health->Hit(2);  // t = 4.75
    Frames(4);       // t = 5.75
    // Exactly 1 s has passed since the hit, which is not yet past the delay; the next frame is.
    EXPECT_EQ(health->Health(), 8);
    Frames(1);
    EXPECT_EQ(health->Health(), 9);
}

TEST_F(HealthHandlerTest, DeadPoolNeverRegeneratesUntilRefilled)
{
    // With no delay, being dead is the only thing that can hold regeneration back during the 5 s
    // below.
    health->Setup(HealthDef{10, 0, 4});
    health->Hit(10);
    Frames(20);
    EXPECT_EQ(health->Health(), 0);
    health->Hit(1);
    EXPECT_EQ(deaths, 1);

    health->SetHealth(2);  // writing Health brings it back
    Frames(20);
    EXPECT_EQ(health->Health(), 10);
    // Refilling also re-arms the kill, so this second emptying counts as a new death.
    health->Hit(10);
    EXPECT_EQ(deaths, 2);
}

}  // namespace
