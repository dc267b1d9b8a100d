/*
 * Kills and revives one enemy by direct calls and checks what a death leaves behind: the dead
 * flag, the callbacks in order, the haptic pulses and the effect copies below the character. The
 * fixture logs both callbacks as text in events, while pulses go to a static list that
 * HapticsRecording empties for each test. Exact counts matter throughout, since a death may
 * produce one of each until Revive permits another.
 */
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/characters/DeathHandler.h"
#include "tests/game/characters/DeathHandlerFixture.h"

namespace {

using death_test::FxCopies;
using death_test::HapticsRecording;
using death_test::Pulses;

class DeathHandlerTest : public ::testing::Test {
protected:
    DeathHandlerTest()
    {
        engine::Object* enemy = app.GetScene().CreateObject("Enemy");
        enemy->GetNode().SetPosition(glm::vec3(3, 1, -2));
        death = enemy->AddComponent<DeathHandler>();
        death->dieFx = fx.Get();
        // Subscribed before anything a test adds, so "die" is logged even when a later subscriber
        // destroys the character.
        death->onDie.Add([this] { events.push_back("die"); });
        death->onRevive.Add([this] { events.push_back("revive"); });
    }

    // As the first member it is built before the application and destroyed after it, so the static
    // clock is reset on both sides of the application's life.
    struct ClockReset {
        ClockReset() { engine::Time::Reset(); }
        ~ClockReset() { engine::Time::Reset(); }
    } clockReset;
    engine::LogCapture log;
    HapticsRecording haptics;
    death_test::FxTemplate fx;
    engine::Application app;
    DeathHandler* death = nullptr;
    std::vector<std::string> events;
};

TEST_F(DeathHandlerTest, DiesOnceWithOneEffectAndOnePulse)
{
    // The first subscriber asks again from inside the callback: it is not re-entered.
    death->onDie.Add([this] { death->DieNow(); });
    death->DieNow();
    death->DieNow();
    // A frame passes so that the last request comes at a later time; being dead must block it, not
    // merely being in the same frame.
    app.Step(0.25);
    death->DieNow();

    EXPECT_TRUE(death->Dead());
    EXPECT_EQ(events, (std::vector<std::string>{"die"}));
    EXPECT_EQ(Pulses(), HapticsRecording::Small(1));
    const auto copies = FxCopies(death->GetNode());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], fx.Get());
    const glm::vec3 at = copies[0]->GetNode().Position();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.y, 1);
    EXPECT_FLOAT_EQ(at.z, -2);
}

TEST_F(DeathHandlerTest, ReviveAllowsOneMoreDeath)
{
    death->DieNow();
    death->Revive();
    EXPECT_FALSE(death->Dead());
    death->DieNow();
    death->DieNow();
    EXPECT_EQ(events, (std::vector<std::string>{"die", "revive", "die"}));
    EXPECT_EQ(Pulses(), HapticsRecording::Small(2));
    // Revive does not remove the first death's effect, so both copies are found.
    EXPECT_EQ(FxCopies(death->GetNode()).size(), 2u);
}

TEST_F(DeathHandlerTest, DisabledHandlerNeverDies)
{
    death->SetEnabled(false);
    death->DieNow();
    EXPECT_FALSE(death->Dead());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Pulses().empty());
    EXPECT_TRUE(FxCopies(death->GetNode()).empty());

    // The request made while disabled is dropped; dying takes a new call.
    death->SetEnabled(true);
    death->DieNow();
    EXPECT_TRUE(death->Dead());
}

TEST_F(DeathHandlerTest, DiesWithoutEffectOrWhenTheEffectIsGone)
{
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "effect destroyed" : "no effect");
        // The second pass starts with the enemy dead from the first, and DieNow would do nothing
        // without this.
        death->Revive();
        death_test::FxTemplate gone;
        death->dieFx = destroyed ? gone.Get() : nullptr;
        // dieFx still points at the destroyed effect, which DieNow must treat like null. The
        // template's destructor tests its own reference, so the object is not destroyed twice.
        if (destroyed) engine::DestroyImmediate(&gone.Get()->GetObject());
        Pulses().clear();
        death->DieNow();
        EXPECT_TRUE(death->Dead());
        EXPECT_EQ(Pulses(), HapticsRecording::Small(1));
        EXPECT_TRUE(FxCopies(death->GetNode()).empty());
    }
}

TEST_F(DeathHandlerTest, CharacterDestroyedByASubscriberGetsNoEffect)
{
    death->onDie.Add([this] { engine::Destroy(&death->GetObject()); });
    death->DieNow();
    EXPECT_EQ(events, (std::vector<std::string>{"die"}));
    // The pulse is still played for a character that is being destroyed; only the effect is left
    // out.
    EXPECT_EQ(Pulses(), HapticsRecording::Small(1));
    EXPECT_TRUE(FxCopies(death->GetNode()).empty());
}

}  // namespace
