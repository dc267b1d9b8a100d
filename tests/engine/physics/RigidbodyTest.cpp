#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

struct ModeCase {
    const char* name;
    bool addedKinematic;
    int switches;  // kinematic toggles while in the air (ends dynamic)
    bool reAdd;    // a layer change re-adds the body in between
};

}  // namespace

// However the body was added and switched, once dynamic it falls under gravity and
// comes to rest on the ground; round trips while resting keep it there.
TEST(PhysicsRigidbody, ModeTable)
{
    const ModeCase cases[] = {
        {"added dynamic", false, 0, false},
        {"added kinematic, made dynamic", true, 1, false},
        {"kinematic re-added, then dynamic", true, 1, true},
        {"100 round trips in the air", false, 200, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.Ground();
        Object* box = s.Box("box", {0, 3, 0}, glm::vec3(1), true);
        Rigidbody* rb = box->GetComponent<Rigidbody>();
        rb->isKinematic = c.addedKinematic;
        s.Step();
        if (c.addedKinematic) {
            s.Step(10);
            EXPECT_FLOAT_EQ(box->GetNode().Position().y, 3.0f);  // kinematic: no gravity
        }
        if (c.reAdd) {
            box->SetLayer(1);
            s.Step();
        }
        bool kinematic = c.addedKinematic;
        for (int i = 0; i < c.switches; ++i) {
            kinematic = !kinematic;
            rb->SetIsKinematic(kinematic);
        }
        if (kinematic) rb->SetIsKinematic(false);
        s.Step(120);
        EXPECT_NEAR(box->GetNode().Position().y, 0.5f, 0.02f);
        // Round trips while resting: it neither sinks nor is thrown off.
        for (int i = 0; i < 20; ++i) {
            rb->SetIsKinematic(true);
            s.Step();
            rb->SetIsKinematic(false);
            s.Step();
        }
        s.Step(30);
        EXPECT_NEAR(box->GetNode().Position().y, 0.5f, 0.02f);
        EXPECT_GE(s.world().ContactPairCount(), 1);
    }
}

// A kinematic body moved with MovePosition pushes what it meets at its own speed.
TEST(PhysicsRigidbody, KinematicPushesAtItsOwnSpeed)
{
    PhysicsScene s;
    s.world().SetGravity(glm::vec3(0));
    Object* pusher = s.Box("pusher", {0, 0, 0}, glm::vec3(1), true, 50);
    pusher->GetComponent<Rigidbody>()->isKinematic = true;
    Object* box = s.Box("box", {1.2f, 0, 0}, glm::vec3(1), true, 1);
    s.Step();
    for (int i = 0; i < 40; ++i) {
        pusher->GetComponent<Rigidbody>()->MovePosition(pusher->GetNode().Position() + glm::vec3(0.04f, 0, 0));
        s.Step();
    }
    EXPECT_NEAR(pusher->GetNode().Position().x, 1.6f, 1e-4f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->Velocity().x, 2.0f, 0.02f);
}

// Velocity writes, impulses and forces, frozen axes, and MovePosition against a
// plain position write on a kinematic body.
TEST(PhysicsRigidbody, MotionTable)
{
    const float dt = 0.02f;
    {
        SCOPED_TRACE("velocity on a sleeping body");
        PhysicsScene s;
        s.Ground();
        Object* box = s.Box("box", {0, 0.5f, 0}, glm::vec3(1), true);
        Rigidbody* rb = box->GetComponent<Rigidbody>();
        for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) s.Step();
        ASSERT_TRUE(rb->IsSleeping());
        rb->SetVelocity({1, 10, 0});
        s.Step();
        EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
        EXPECT_NEAR(rb->Velocity().y, 10.0f - 9.81f * dt, 1e-3f);
    }
    struct ForceCase {
        const char* name;
        ForceMode mode;
        glm::vec3 f;
        float mass;
        glm::vec3 expected;  // velocity after one step, no gravity
    };
    const ForceCase forces[] = {
        {"impulse", ForceMode::Impulse, {0, 0, 5}, 2, {0, 0, 2.5f}},
        {"velocity change ignores mass", ForceMode::VelocityChange, {3, 0, 0}, 5, {3, 0, 0}},
        {"force over the step", ForceMode::Force, {10, 0, 0}, 2, {10 / 2.0f * dt, 0, 0}},
        {"acceleration over the step", ForceMode::Acceleration, {0, 4, 0}, 7, {0, 4 * dt, 0}},
    };
    for (const ForceCase& c : forces) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.world().SetGravity(glm::vec3(0));
        Object* o = s.Sphere("ball", {0, 0, 0}, 0.5f, true, c.mass);
        s.Step();
        o->GetComponent<Rigidbody>()->AddForce(c.f, c.mode);
        s.Step();
        glm::vec3 v = o->GetComponent<Rigidbody>()->Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
    {
        SCOPED_TRACE("a frozen axis survives a velocity write and a hit");
        PhysicsScene s;
        Object* o = s.Box("frozen", {0, 1, 0}, glm::vec3(1), true);
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
        s.Step();
        rb->SetVelocity({1, 5, 0});
        rb->SetAngularVelocity({0, 3, 0});
        Object* hammer = s.Box("hammer", {-2, 1.3f, 0.3f}, glm::vec3(1), true, 5);
        hammer->GetComponent<Rigidbody>()->useGravity = false;
        s.Step();
        hammer->GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
        s.Step(25);
        EXPECT_FLOAT_EQ(o->GetNode().Position().y, 1.0f);
        EXPECT_FLOAT_EQ(rb->Velocity().y, 0.0f);
        EXPECT_NEAR(glm::length(rb->AngularVelocity()), 0.0f, 1e-6f);
        // Removing the constraints lets gravity act again.
        rb->SetConstraints(RigidbodyConstraints::None);
        s.Step(5);
        EXPECT_LT(o->GetNode().Position().y, 1.0f);
    }
    for (bool physicsMove : {true, false}) {
        SCOPED_TRACE(physicsMove ? "kinematic MovePosition flings its neighbour" : "kinematic teleport does not");
        PhysicsScene s;
        s.world().SetGravity(glm::vec3(0));
        Object* k = s.Box("paddle", {0, 0, 0}, glm::vec3(1), true);
        k->GetComponent<Rigidbody>()->isKinematic = true;
        Object* ball = s.Sphere("ball", {0.76f, 0, 0}, 0.25f, true);
        s.Step();
        if (physicsMove)
            k->GetComponent<Rigidbody>()->MovePosition({0.5f, 0, 0});
        else
            k->GetComponent<Rigidbody>()->SetPosition({0.5f, 0, 0});
        s.Step();
        EXPECT_NEAR(k->GetNode().Position().x, 0.5f, 1e-5f);
        float speed = ball->GetComponent<Rigidbody>()->Velocity().x;
        if (physicsMove)
            EXPECT_NEAR(speed, 0.5f / dt, 1.0f);
        else
            EXPECT_LT(speed, 3.0f);
    }
}

// A plain node write on a dynamic body teleports it at the next step; the node
// follows the body after each step.
TEST(PhysicsRigidbody, NodeAndBodyFollowEachOther)
{
    PhysicsScene s;
    Object* o = s.Sphere("ball", {0, 10, 0}, 0.5f, true);
    s.Step(10);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    EXPECT_LT(o->GetNode().Position().y, 10.0f);
    EXPECT_FLOAT_EQ(o->GetNode().Position().y, rb->Position().y);
    o->GetNode().SetPosition({3, 20, 0});
    EXPECT_LT(rb->Position().y, 10.0f);  // not yet: the world sees it at the next step
    s.Step();
    EXPECT_NEAR(rb->Position().x, 3.0f, 1e-5f);
    EXPECT_GT(rb->Position().y, 19.5f);
}
