// The enemy with physics in the loop: idle outside its activation radius, running
// at the player inside it, hooking at its hook radius, reeling the tether in to its
// closed length, ejected by speed once its protection ends, and dying once.
#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/physics/SpringJoint.h"
#include "tests/game/characters/AIFixture.h"

namespace ai_test {
namespace {

class AITest : public AIFixture {
protected:
    /// An enemy at `x` on the x axis, stepped until its tether holds.
    AI* Tethered(float x = 2.8f)
    {
        AI* ai = Spawn({x, 0, 0});
        for (int i = 0; i < 100 && !ai->Hooked(); ++i) Steps(1);
        EXPECT_TRUE(ai->Hooked());
        return ai;
    }
};

TEST_F(AITest, RunsAtThePlayerOnlyInsideTheActivationRadius)
{
    struct Case {
        float x;
        bool runs;
    };
    for (const Case c : {Case{10.0f, false}, Case{12.0f, false}, Case{9.9f, true}, Case{5.0f, true}}) {
        SCOPED_TRACE(c.x);
        AI* ai = Spawn({c.x, 0, 0});
        Steps(5);
        const glm::vec3 pos = ai->GetNode().Position();
        EXPECT_EQ(ai->body->isKinematic, !c.runs);
        EXPECT_FLOAT_EQ(ai->anim->GetFloat("RunningSpeed"), c.runs ? 4.0f : 0.0f);
        if (c.runs) {
            // moveSpeed along the ground; the last frame's move lands at the next step
            EXPECT_NEAR(pos.x, c.x - 4.0f * 4 * kFrame, 1e-3f);
            EXPECT_NEAR(glm::dot(ai->GetNode().Forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(pos.x, c.x);
        }
        EXPECT_FLOAT_EQ(pos.y, 0.0f);
        EXPECT_FALSE(ai->Hooking());
        PoolsManager::ReleaseObject(&ai->GetObject());
    }
}

// A standing enemy sets its body and animator once; what changes them since is seen.
TEST_F(AITest, StandsAgainOnceThePlayerLeavesAndWhenItsBodyWasMadeDynamic)
{
    AI* ai = Spawn({12.0f, 0, 0});
    Steps(3);
    ASSERT_TRUE(ai->body->isKinematic);
    player->GetNode().SetPosition({6.0f, 0, 0});  // within the activation radius
    Steps(3);
    EXPECT_FALSE(ai->body->isKinematic);
    EXPECT_FLOAT_EQ(ai->anim->GetFloat("RunningSpeed"), 4.0f);
    player->GetNode().SetPosition({-20.0f, 0, 0});  // far again
    Steps(3);
    EXPECT_TRUE(ai->body->isKinematic);
    EXPECT_FLOAT_EQ(ai->anim->GetFloat("RunningSpeed"), 0.0f);
    ai->body->SetIsKinematic(false);  // by someone else while it stands
    Steps(1);
    EXPECT_TRUE(ai->body->isKinematic);
    PoolsManager::ReleaseObject(&ai->GetObject());
}

TEST_F(AITest, TheHookFliesFromTheHookRadiusAndTheTetherReelsInToTheClosedLength)
{
    // Exactly at the hook radius: runs, throws nothing in that frame.
    AI* ai = Spawn({3.0f, 0, 0});
    Steps(1);
    EXPECT_FALSE(ai->Hooking());
    EXPECT_FALSE(ai->hookLine->Enabled());
    Steps(1);  // now inside
    ASSERT_TRUE(ai->Hooking());
    EXPECT_TRUE(ai->hookLine->Enabled());
    EXPECT_TRUE(ai->anim->IsTriggerSet("Hook"));
    EXPECT_FALSE(ai->Hooked());

    // Attaches after hookDuration, taut at the length it has then.
    Steps(9);
    EXPECT_FALSE(ai->Hooked());
    for (int i = 0; i < 3 && !ai->Hooked(); ++i) Steps(1);
    ASSERT_TRUE(ai->Hooked());
    EXPECT_FALSE(ai->Hooking());
    engine::SpringJoint* joint = ai->hookJoint.Get();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.Get(), player->bodyCharacterController->body.Get());
    EXPECT_EQ(joint->anchor, def->ai.joinAnchor);
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor);
    EXPECT_EQ(joint->connectedAnchor.x, 0.0f);
    EXPECT_GE(joint->connectedAnchor.y, 0.6f);
    EXPECT_LE(joint->connectedAnchor.y, 1.2f);
    EXPECT_FLOAT_EQ(joint->spring, 40.0f);
    EXPECT_FLOAT_EQ(joint->damper, 2.0f);
    EXPECT_FLOAT_EQ(joint->tolerance, 0.05f);
    EXPECT_TRUE(joint->enableCollision);
    EXPECT_GT(joint->maxDistance, 1.6f);
    EXPECT_LT(joint->maxDistance, 3.0f);
    EXPECT_EQ(ai->body->constraints, engine::RigidbodyConstraints::None);
    EXPECT_FALSE(ai->body->isKinematic);
    EXPECT_EQ(player->HookedAiCount(), 1);

    // Reels in by hookGetCloserSpeed a second, never below hookClosedDist.
    const float before = joint->maxDistance;
    Steps(5);
    EXPECT_NEAR(joint->maxDistance, std::max(1.6f, before - 1.5f * 5 * static_cast<float>(kFrame)), 1e-4f);
    Run(3);
    EXPECT_FLOAT_EQ(joint->maxDistance, 1.6f);
    EXPECT_LT(joint->CurrentDistance(), 1.6f + 0.25f);  // the spring has pulled it in
    EXPECT_FALSE(ai->Ejected());
    EXPECT_FALSE(ai->deathHandler->Dead());

    // The line runs from the enemy's anchor to the tether's end on the hook bone.
    EXPECT_TRUE(ai->hookLine->Enabled());
    EXPECT_NEAR(glm::distance(ai->hookLine->GetPosition(0), ai->GetNode().TransformPoint(joint->anchor)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(ai->hookLine->GetPosition(1), ai->GetHookWorldPos()), 0.0f, 1e-3f);
}

TEST_F(AITest, AutoEjectionBySpeedWaitsForTheProtectionThenReleasesAndKills)
{
    AI* ai = Tethered();
    int deaths = 0;
    ai->deathHandler->onDie.Add([&] { ++deaths; });
    const float lengthBefore = ai->hookJoint->maxDistance;
    ai->Throw({25, 0, 0}, 4.0f, 0.2f);  // the rope stays slack during the protection
    EXPECT_FLOAT_EQ(ai->hookJoint->maxDistance, lengthBefore + 4.0f);
    const float protectedUntil = ai->protectAutoEjectUntil;

    while (engine::Time::GameTime() + kFrame <= protectedUntil) {
        Steps(1);
        ASSERT_FALSE(ai->Ejected()) << engine::Time::GameTime();
    }
    EXPECT_GT(glm::length(ai->body->Velocity()), 14.0f);  // still fast when the protection ends
    Steps(2);
    ASSERT_TRUE(ai->Ejected());
    Steps(1);  // an ejection without delay still waits a frame
    EXPECT_EQ(ai->hookJoint.Get(), nullptr);
    EXPECT_FALSE(ai->hookLine->Enabled());
    EXPECT_TRUE(ai->anim->IsTriggerSet("Die"));
    EXPECT_EQ(player->HookedAiCount(), 0);
    EXPECT_TRUE(ai->Hooked());  // never re-attaches

    Run(0.3 + 0.1);  // deathAfterEjectDelay
    EXPECT_TRUE(ai->deathHandler->Dead());
    Run(0.5);
    EXPECT_EQ(deaths, 1);  // several ejections started, one death
}

TEST_F(AITest, ThrowsLengthenTheTetherUpToItsMaximum)
{
    AI* ai = Tethered();
    ai->Throw({0, 0, 0}, 100.0f, 1.0f);
    EXPECT_FLOAT_EQ(ai->hookJoint->maxDistance, 8.0f);
}

TEST_F(AITest, AHookLandingAfterDeathDoesNotAttach)
{
    AI* ai = Spawn({2.5f, 0, 0});
    Steps(1);
    ASSERT_TRUE(ai->Hooking());
    ai->deathHandler->DieNow();
    Run(0.4);
    EXPECT_FALSE(ai->Hooked());
    EXPECT_EQ(ai->hookJoint.Get(), nullptr);
    EXPECT_EQ(player->HookedAiCount(), 0);
}

TEST_F(AITest, HitsThePlayerOncePerReHitDelay)
{
    AI* ai = Spawn({20, 0, 0});
    HealthHandler* health = player->healthHandler.Get();
    const float full = health->Health();
    ai->TryHitTarget();  // the first hit is never delayed
    ai->TryHitTarget();
    EXPECT_FLOAT_EQ(health->Health(), full - 8);
    Run(0.8);  // not more than reHitDelay yet
    ai->TryHitTarget();
    EXPECT_FLOAT_EQ(health->Health(), full - 8);
    Steps(1);
    ai->TryHitTarget();
    EXPECT_FLOAT_EQ(health->Health(), full - 16);
}

}  // namespace
}  // namespace ai_test
