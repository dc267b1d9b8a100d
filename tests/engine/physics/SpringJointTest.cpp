/*
 * Checks that a spring joint acts like a rope: it exerts nothing up to its maximum length plus a
 * tolerance and pulls like a spring beyond that. Each case builds a tether with its own physics
 * scene, which has already run one step when the constructor returns, then steps on and compares
 * the bob's motion with values worked out by hand or with loose bounds. The later tests destroy
 * joints and check that the pull ends.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

/// A kinematic anchor at (0, 10, 0) and a unit-mass bob tethered to it.
struct Tether {
    PhysicsScene s;
    Object* anchor;
    Object* bob;
    SpringJoint* joint;
    Tether(const glm::vec3& bobPos, float k, float maxDistance, float damper = 0, bool gravity = true)
    {
        // Comes before the first step, because a slack bob is later compared with a velocity of
        // exactly zero.
        if (!gravity) s.world().SetGravity(glm::vec3(0));
        anchor = s.Sphere("anchor", {0, 10, 0}, 0.1f, true);
        anchor->GetComponent<Rigidbody>()->isKinematic = true;
        bob = s.Sphere("bob", bobPos, 0.25f, true, 1);
        joint = bob->AddComponent<SpringJoint>();
        joint->connectedBody = anchor->GetComponent<Rigidbody>();
        joint->spring = k;
        joint->damper = damper;
        joint->maxDistance = maxDistance;
        s.Step();
    }
    Rigidbody& Bob() { return *bob->GetComponent<Rigidbody>(); }
};

}  // namespace

TEST(PhysicsSpringJoint, SpringTable)
{
    {
        SCOPED_TRACE("slack and the tolerance band exert nothing");
        for (float d : {1.0f, 2.01f}) {
            Tether t({d, 10, 0}, 500, 2, 0.5f, false);
            t.s.Step(10);
            EXPECT_EQ(t.Bob().Velocity(), glm::vec3(0.0f));
            EXPECT_NEAR(t.joint->CurrentDistance(), d, 1e-5f);
        }
    }
    {
        SCOPED_TRACE("pendulum: stretch near 3mg/k, speed near sqrt(2gL)");
        // Released level with the anchor, the unit mass reaches the bottom with v² = 2gL, a speed
        // of about 6.26, so the rope carries mg + mv²/L = 3mg there. That stretches it by 29.43 /
        // 200, about 0.147, counted from the end of the tolerance band.
        Tether t({2, 10, 0}, 200, 2);
        float maxStretch = 0, maxSpeed = 0;
        for (int i = 0; i < 60; ++i) {
            t.s.Step();
            maxStretch = std::max(maxStretch, t.joint->CurrentDistance() - 2);
            maxSpeed = std::max(maxSpeed, glm::length(t.Bob().Velocity()));
        }
        EXPECT_NEAR(maxStretch, t.joint->tolerance + 3 * 9.81f / 200, 0.02f);
        EXPECT_NEAR(maxSpeed, std::sqrt(2 * 9.81f * 2), 0.5f);
    }
    {
        SCOPED_TRACE("k = 20000 at 50 Hz stays bounded");
        // With unit mass, k·dt² is 20000 · 0.0004 = 8, above the limit of 4 where a plain
        // semi-implicit Euler spring diverges.
        Tether t({2, 10, 0}, 20000, 2, 1);
        float maxSpeed = 0, maxStretch = 0;
        for (int i = 0; i < 300; ++i) {
            t.s.Step();
            maxSpeed = std::max(maxSpeed, glm::length(t.Bob().Velocity()));
            maxStretch = std::max(maxStretch, t.joint->CurrentDistance() - 2);
        }
        EXPECT_LT(maxSpeed, 8.0f);
        EXPECT_LT(maxStretch, 0.05f);
    }
    {
        SCOPED_TRACE("a sleeping bob follows its anchor");
        // The bob starts 9.75 below the anchor, so a rope of 10 is slack and lets it fall asleep.
        Tether t({0, 0.25f, 0}, 500, 10, 1);
        t.s.Ground();
        for (int i = 0; i < 400 && !t.Bob().IsSleeping(); ++i) t.s.Step();
        ASSERT_TRUE(t.Bob().IsSleeping());
        Rigidbody& a = *t.anchor->GetComponent<Rigidbody>();
        // The rope turns taut once the anchor is about 2.2 to the side, as 2.2² + 9.75² is near
        // 100; from there the pull has to wake the bob.
        for (int i = 0; i < 100; ++i) {
            a.MovePosition(t.anchor->GetNode().Position() + glm::vec3(0.1f, 0, 0));
            t.s.Step();
        }
        EXPECT_GT(t.bob->GetNode().Position().x, 3.0f);
    }
    {
        SCOPED_TRACE("a rope length animated every step keeps its overshoot small");
        Tether t({0, 8, 0}, 2000, 2, 2);
        t.s.Step(50);
        float overshoot = 0;
        for (int i = 0; i < 300; ++i) {
            // The length moves between 1.5 and 2.5, by up to 0.05 a step.
            t.joint->maxDistance = 2 + 0.5f * std::sin(static_cast<float>(i) * 0.1f);
            t.s.Step();
            overshoot = std::max(overshoot, t.joint->CurrentDistance() - t.joint->maxDistance);
        }
        EXPECT_LT(overshoot, t.joint->tolerance + 0.10f);
    }
}

// A joint may be destroyed at any time; the bob then falls freely.
TEST(PhysicsSpringJoint, DestroyedJointStopsPulling)
{
    Tether t({0, 7, 0}, 500, 2);
    t.s.Step(30);
    EXPECT_GT(t.bob->GetNode().Position().y, 7.5f);
    Destroy(t.joint);
    t.s.Step(30);
    EXPECT_LT(t.bob->GetNode().Position().y, 7.0f);
}

// Tethers come and go all game long: every new joint on a recycled block pulls like
// the first one did, and the one it replaced pulls no more.
TEST(PhysicsSpringJoint, JointsMadeAndDroppedManyTimes)
{
    Tether t({0, 7, 0}, 500, 2);
    Rigidbody& anchor = *t.anchor->GetComponent<Rigidbody>();
    Destroy(t.joint);
    t.s.Step();
    // Addresses for comparison only: the joints they belonged to are destroyed, so they must not
    // be dereferenced.
    std::vector<const void*> blocks;
    for (int cycle = 0; cycle < 12; ++cycle) {
        SCOPED_TRACE(cycle);
        // The previous cycle left the bob falling, so it goes back to one unit of overstretch, at
        // rest.
        t.Bob().SetPosition({0, 7, 0});
        t.Bob().SetVelocity(glm::vec3(0));
        // Two joints at once on odd cycles, so more than one block is in play.
        const int count = 1 + cycle % 2;
        std::vector<SpringJoint*> joints;
        for (int j = 0; j < count; ++j) {
            SpringJoint* joint = t.bob->AddComponent<SpringJoint>();
            joint->connectedBody = &anchor;
            // Springs side by side add up: two of 250 pull like one of 500, so the same height
            // limits fit both counts.
            joint->spring = 500 / static_cast<float>(count);
            joint->maxDistance = 2;
            joints.push_back(joint);
            if (cycle < 2)
                blocks.push_back(joint);
            else
                EXPECT_NE(std::find(blocks.begin(), blocks.end(), joint), blocks.end()) << "a fresh block";
        }
        t.s.Step(30);
        EXPECT_GT(t.bob->GetNode().Position().y, 7.5f);
        for (SpringJoint* joint : joints) Destroy(joint);
        t.s.Step(30);
        EXPECT_LT(t.bob->GetNode().Position().y, 7.0f);
        EXPECT_EQ(t.bob->GetComponent<SpringJoint>(), nullptr);
    }
}
