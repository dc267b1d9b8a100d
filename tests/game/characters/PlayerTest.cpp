// The player character in a running physics scene: joystick to velocity, the
// tether count's speed and death, revive, and the win reaction.
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "tests/game/characters/PlayerFixture.h"

namespace player_test {
namespace {

// Drives the player through its input calls, tethered enemies and its win handler, then compares
// the body, controller, animator and health with worked values. Some effects are read straight
// after the call, others only after a frame or a delay, so the place of each step matters.
// Definition values are set before MakePlayer(), which also points the fixture's player and body
// at the newest player.
class PlayerTest : public PlayerFixture {};

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PlayerTest, CreationTakesTheDefinitionsHealthOnlyWhenSet)
{
    def->player.healthDef.maxHP = 80;
    MakePlayer(50);
    EXPECT_FLOAT_EQ(player->healthHandler->Health(), 80.0f);
    EXPECT_FLOAT_EQ(player->healthHandler->def.maxHP, 80.0f);
    EXPECT_FLOAT_EQ(player->SpeedRatio(), 1.0f);
    EXPECT_TRUE(player->CanAttack());
    EXPECT_TRUE(player->winHandler->CanWin());

    // With an empty health definition the authored 50 stands, where the 80 above replaced it. The
    // first player stays in the scene, but the fixture's pointers move to the second one.
    def->player.healthDef = HealthDef{};
    Player* second = MakePlayer(50);
    EXPECT_FLOAT_EQ(second->healthHandler->Health(), 50.0f);
}

TEST_F(PlayerTest, DragBecomesTheBodyVelocityAndTheDeadZoneKeepsIt)
{
    MakePlayer();
    // Starts half a unit up. Gravity is off, so the height of 0 checked below cannot come from
    // falling; the character's own movement has to bring it down.
    body->GetNode().SetPosition({0, 0.5f, 0});
    // Screen (3, 4) at 0.5: world (x, z) = (0.6, 0.8) × 6 × 0.5.
    player->InputMove({3, 4, 0}, 0.5f);
    Steps(2);
    ExpectVec(body->Velocity(), {1.8f, 0, 2.4f});
    ExpectVec(player->LastMoveSpeed(), {1.8f, 0, 2.4f});
    ExpectVec(player->GetNode().Forward(), {0.6f, 0, 0.8f});
    EXPECT_FLOAT_EQ(player->GetNode().Position().y, 0.0f);
    // 3 is the length of (1.8, 0, 2.4), which is also 6 × 0.5.
    EXPECT_NEAR(player->anim->GetFloat("RunningSpeed"), 3.0f, 1e-3f);

    // Inside the dead zone: still running the same way.
    player->InputMove({-1, 0, 0}, 0.01f);
    Steps(3);
    // The last move speed drops to zero while the body keeps its velocity, so the two are not
    // interchangeable.
    ExpectVec(player->LastMoveSpeed(), {0, 0, 0});
    ExpectVec(body->Velocity(), {1.8f, 0, 2.4f});
    ExpectVec(player->GetNode().Forward(), {0.6f, 0, 0.8f});
    EXPECT_FALSE(TriggerSet("Attack"));

    // Lifting the finger stops the body and attacks.
    player->InputUp();
    Steps(1);
    ExpectVec(body->Velocity(), {0, 0, 0});
    EXPECT_TRUE(TriggerSet("Attack"));
}

TEST_F(PlayerTest, IdleCancelsNeverMoveOrAttack)
{
    MakePlayer();
    player->InputMove({1, 0, 0}, 1);
    Steps(1);
    // Only the first cancel ends a drag. The other 19 arrive with nothing in progress and must
    // still neither move the body nor attack.
    for (int i = 0; i < 20; ++i) {
        player->InputCancel();
        Steps(1);
    }
    ExpectVec(Controller()->requestVelocity, {0, 0, 0});
    ExpectVec(body->Velocity(), {0, 0, 0});
    EXPECT_FALSE(TriggerSet("Attack"));
    EXPECT_TRUE(player->CanAttack());
}

TEST_F(PlayerTest, TetherCountSetsSpeedAndKillsAtTheLastSlot)
{
    MakePlayer();
    int deaths = 0;
    player->onDie.Add([&] { ++deaths; });
    struct Row {
        float health, speed;
    };
    // The row index is the tether count n. Health is 1 - n / 5. From 0.6 upwards the speed ratio
    // stays 1; below that it falls in a line to 0.3 at zero health. For n = 3, health 0.4 gives
    // 0.3 + 0.7 × 0.4 / 0.6 = 0.7667.
    const std::vector<Row> rows = {{1, 1}, {0.8f, 1}, {0.6f, 1}, {0.4f, 0.7667f}, {0.2f, 0.5333f}, {0, 0.3f}};
    for (size_t n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(n);
        if (n > 0) Tether({static_cast<float>(n), 0, 2});
        EXPECT_EQ(player->HookedAiCount(), static_cast<int>(n));
        EXPECT_NEAR(player->HealthRatio(), rows[n].health, 1e-4f);
        EXPECT_NEAR(player->SpeedRatio(), rows[n].speed, 1e-4f);
        EXPECT_EQ(player->Dead(), n == 5);
        // Checked at four tethers because the fifth disables the controller. 6 × 0.5333 is about
        // 3.2 along z.
        if (n == 4) {
            player->InputMove({0, 1, 0}, 1);  // the speed ratio scales the request
            ExpectVec(Controller()->requestVelocity, {0, 0, 6 * 0.5333f});
        }
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(TriggerSet("Die"));
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(Controller()->Enabled());
    Steps(1);
    EXPECT_NEAR(player->anim->GetFloat("SpeedRatio"), 0.3f, 1e-4f);

    // Unhooking an enemy that is not tethered changes nothing and kills nobody twice.
    AI* stranger = MakeEnemy({9, 0, 9});
    player->OnUnHooked(stranger);
    EXPECT_EQ(player->HookedAiCount(), 5);
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerTest, NoDeathAfterAWin)
{
    MakePlayer();
    int deaths = 0;
    player->onDie.Add([&] { ++deaths; });
    player->winHandler->DidWin();
    ASSERT_TRUE(player->winHandler->Won());
    // As many tethers as kill the player in the test above, but here the win comes first.
    for (int i = 0; i < 5; ++i) Tether({static_cast<float>(i), 0, 2});
    EXPECT_FALSE(player->Dead());
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(TriggerSet("Die"));
}

TEST_F(PlayerTest, ReviveDeactivatesTheTetheredAndThrowsThemOff)
{
    MakePlayer();
    std::vector<AI*> enemies;
    for (int i = 0; i < 5; ++i) enemies.push_back(Tether({static_cast<float>(i) - 2, 0, 2}));
    ASSERT_TRUE(player->Dead());

    player->Revive();
    EXPECT_FALSE(player->Dead());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(Controller()->Enabled());
    EXPECT_EQ(player->GetHookedAisCountActive(), 0);
    EXPECT_FLOAT_EQ(player->HealthRatio(), 0.0f);  // still hanging on until thrown off
    for (AI* ai : enemies) EXPECT_FALSE(ai->isActive);

    // A new enemy tethered during the wind-up: one active, no death, and it is
    // thrown off with the others by the forced fling.
    AI* late = Tether({0, 0, -2});
    // Six enemies now hang on, above the limit of five, yet only the late one is active. Death
    // therefore goes by the active tethers, while the health ratio above still counted the
    // inactive ones.
    EXPECT_FALSE(player->Dead());
    EXPECT_FALSE(player->CanAttack());
    // 0.2 s plus one frame is 11 steps, just past the fling. An enemy is marked ejected then, but
    // leaves the tether count only after the further 0.1 s eject delay.
    Run(def->player.specialThrowFrontDelay + kFrame);
    EXPECT_TRUE(late->Ejected());
    for (AI* ai : enemies) EXPECT_TRUE(ai->Ejected());
    Run(def->player.specialThrowEjectDelay + 2 * kFrame);
    EXPECT_EQ(player->HookedAiCount(), 0);
    EXPECT_TRUE(player->CanAttack());
}

TEST_F(PlayerTest, WinTriggerWaitsForTheForwardThrow)
{
    struct Case {
        int tethered;
        bool throwFront;
        bool atOnce;
        bool afterThrow;
    };
    for (const Case c : {Case{0, true, true, true}, Case{2, true, false, true}, Case{2, false, false, false}}) {
        SCOPED_TRACE(c.tethered * 10 + c.throwFront);
        def->player.specialThrowFront = c.throwFront;
        MakePlayer();
        std::vector<AI*> enemies;
        for (int i = 0; i < c.tethered; ++i) enemies.push_back(Tether({static_cast<float>(i), 0, 2}));
        bool winSetAtCoreHandler = false;
        // Samples the trigger inside the win event. This handler is added after the player is set
        // up, so it sees what the player's own reaction has already done.
        player->winHandler->onWin.Add([&] { winSetAtCoreHandler = TriggerSet("Win"); });

        player->winHandler->DidWin();
        EXPECT_EQ(winSetAtCoreHandler, c.atOnce);
        EXPECT_TRUE(body->isKinematic);
        // 8 steps, two frames short of the 0.2 s throw; the 3 steps that follow end at 0.22 s,
        // just past it.
        Run(def->player.specialThrowFrontDelay - 2 * kFrame);
        EXPECT_EQ(TriggerSet("Win"), c.atOnce);
        Steps(3);
        EXPECT_EQ(TriggerSet("Win"), c.afterThrow);
        for (AI* ai : enemies) EXPECT_EQ(ai->Ejected(), c.throwFront);
        // Removes this round's player before the next MakePlayer() replaces the pointer. The
        // enemies stay in the scene.
        engine::DestroyImmediate(&player->GetObject());
    }
}

}  // namespace
}  // namespace player_test
