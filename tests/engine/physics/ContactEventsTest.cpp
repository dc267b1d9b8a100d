#include <algorithm>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::EventLog;
using physics_test::PhysicsScene;

namespace {
std::vector<std::string> Take()
{
    std::vector<std::string> out;
    out.swap(EventLog());
    return out;
}
}  // namespace

// A ball falls through a trigger onto the ground, rests there and sleeps inside a
// second trigger, which is removed; then the ball is destroyed.
TEST(PhysicsContactEvents, ScriptedScene)
{
    EventLog().clear();
    PhysicsScene s;
    Object* ground = s.Ground();
    ground->AddComponent<ContactRecorder>();
    Object* zone = s.Box("zone", {0, 4, 0}, glm::vec3(2, 0.5f, 2), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactRecorder>();
    Object* ball = s.Sphere("ball", {0, 6, 0}, 0.5f, true);
    ball->AddComponent<ContactRecorder>();

    for (int i = 0; i < 200; ++i) s.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "trigger+ ball<-zone",
                          "trigger+ zone<-ball",
                          "trigger- ball<-zone",
                          "trigger- zone<-ball",
                          "enter ball<-ground",
                          "enter ground<-ball",
                      }));
    // The impact is reported with the pre-impact speed (fall from 5.5 m to the touch).
    const auto& hits = ball->GetComponent<ContactRecorder>()->collisions;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(glm::length(hits[0].relativeVelocity), std::sqrt(2 * 9.81f * 5.5f), 0.4f);
    EXPECT_GT(hits[0].relativeVelocity.y, 0.0f);  // the ground comes up towards the ball
    EXPECT_NEAR(hits[0].contact.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].contact.point.y, 0.0f, 0.03f);
    EXPECT_LE(hits[0].contact.separation, 0.0f);
    EXPECT_EQ(hits[0].collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(hits[0].rigidbody, nullptr);
    EXPECT_NEAR(ground->GetComponent<ContactRecorder>()->collisions[0].contact.normal.y, -1.0f, 1e-3f);

    // At rest: no chatter, and the ball goes to sleep.
    for (int i = 0; i < 200; ++i) s.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());

    // A trigger switched on around the sleeping ball reports it; removing it ends the pair.
    Object* cage = s.Box("cage", {0, 0.5f, 0}, glm::vec3(3), false);
    cage->GetComponent<BoxCollider>()->isTrigger = true;
    cage->AddComponent<ContactRecorder>();
    s.Step(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"trigger+ ball<-cage", "trigger+ cage<-ball"}));
    s.Step(100);
    EXPECT_TRUE(Take().empty());  // asleep inside: no false exits
    cage->GetComponent<BoxCollider>()->SetEnabled(false);
    s.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"trigger- ball<-cage", "trigger- cage<-ball"}));

    cage->GetComponent<BoxCollider>()->SetEnabled(true);
    s.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"trigger+ ball<-cage", "trigger+ cage<-ball"}));
    Destroy(ball);
    s.Step(3);
    EXPECT_TRUE(Take().empty());  // the other side is gone: nothing to report it with
    EXPECT_EQ(s.world().ContactPairCount(), 0);
    EXPECT_EQ(s.world().BodyCount(), 0);
}

// Two boxes under one body touch the ground together: one start for the pair.
TEST(PhysicsContactEvents, CompoundStartsOnce)
{
    EventLog().clear();
    PhysicsScene s;
    s.Ground()->AddComponent<ContactRecorder>();
    Object* sled = s.scene().CreateObject("sled");
    sled->GetNode().SetPosition({0, 2, 0});
    sled->AddComponent<Rigidbody>();
    sled->AddComponent<ContactRecorder>();
    s.Box("left", {-1, 2, 0}, glm::vec3(0.5f), false, 1, &sled->GetNode());
    s.Box("right", {1, 2, 0}, glm::vec3(0.5f), false, 1, &sled->GetNode());
    s.Step(150);
    EXPECT_NEAR(sled->GetNode().Position().y, 0.25f, 0.02f);
    std::vector<std::string> log = Take();
    // The body's object hears it for its child colliders; the ground names the deepest child.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "enter sled<-ground");
    EXPECT_EQ(log[1].rfind("enter ground<-", 0), 0u);
}

// A handler may destroy its own object: the other side, told second, is then skipped,
// and the pair ends without an exit.
TEST(PhysicsContactEvents, HandlerDestroysItsObject)
{
    EventLog().clear();
    PhysicsScene s;
    Object* zone = s.Box("zone", {0, 0, 0}, glm::vec3(2), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactRecorder>();
    Object* ball = s.Sphere("ball", {0, 2, 0}, 0.5f, true);
    ball->AddComponent<ContactRecorder>()->destroySelfOnTrigger = true;
    Ref<Object> ballRef(ball);
    s.Step(40);
    EXPECT_EQ(Take(), (std::vector<std::string>{"trigger+ ball<-zone"}));
    EXPECT_FALSE(ballRef);
    EXPECT_EQ(s.world().ContactPairCount(), 0);
}

// A fast ball with continuous detection stops at a thin wall; without it, it
// tunnels. One passing just over the wall's top edge reports nothing.
TEST(PhysicsContactEvents, ContinuousDetectionStopsTunnelling)
{
    for (bool ccd : {false, true}) {
        SCOPED_TRACE(ccd ? "continuous" : "discrete");
        EventLog().clear();
        PhysicsScene s;
        s.world().SetGravity(glm::vec3(0));
        s.Box("wall", {5, 0, 0}, glm::vec3(0.05f, 4, 4), false)->AddComponent<ContactRecorder>();
        Object* miss = s.Sphere("miss", {0, 2.3f, 0}, 0.25f, true);
        miss->GetComponent<Rigidbody>()->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        Object* ball = s.Sphere("ball", {0, 0, 0}, 0.25f, true);
        if (ccd) ball->GetComponent<Rigidbody>()->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        s.Step();
        ball->GetComponent<Rigidbody>()->SetVelocity({150, 0, 0});
        miss->GetComponent<Rigidbody>()->SetVelocity({150, 0, 0});
        s.Step(10);
        EXPECT_GT(miss->GetNode().Position().x, 5.0f);
        if (ccd) {
            EXPECT_LT(ball->GetNode().Position().x, 5.0f);
            EXPECT_EQ(Take(), (std::vector<std::string>{"enter wall<-ball"}));
        } else {
            EXPECT_GT(ball->GetNode().Position().x, 5.0f);
            EXPECT_TRUE(Take().empty());
        }
    }
}

// The debug view: 12 edges a box, and a cross with its normal for each contact.
TEST(PhysicsContactEvents, DebugLinesOutlineCollidersAndContacts)
{
    PhysicsScene s;
    s.Ground();
    s.Box("box", {0, 0.5f, 0}, glm::vec3(1), true);
    s.Step(30);
    ASSERT_EQ(s.world().ContactPairCount(), 1);
    std::vector<glm::vec3> points;
    std::vector<glm::vec4> colors;
    s.world().DebugLines(points, colors);
    EXPECT_EQ(points.size(), 2u * (12 + 12 + 4));
    EXPECT_EQ(colors.size(), points.size());
    // The highest outline point is the top of the box.
    float top = -1e9f;
    for (size_t i = 0; i < 48; ++i) top = std::max(top, points[i].y);
    EXPECT_NEAR(top, 1.0f, 0.02f);
}

// Settings changed at run time reach the world through Refresh: a grown box lifts
// what rests on it, a collider turned trigger lets it fall through.
TEST(PhysicsContactEvents, RefreshRebuildsTheShape)
{
    PhysicsScene s;
    Object* floor = s.Box("floor", {0, -0.5f, 0}, glm::vec3(10, 1, 10), false);
    Object* box = s.Box("box", {0, 0.5f, 0}, glm::vec3(1), true);
    s.Step(20);
    auto* fc = floor->GetComponent<BoxCollider>();
    fc->size = glm::vec3(10, 1.4f, 10);
    fc->Refresh();
    s.Step(40);
    EXPECT_NEAR(box->GetNode().Position().y, 0.7f, 0.03f);
    fc->isTrigger = true;
    fc->Refresh();
    s.Step(40);
    EXPECT_LT(box->GetNode().Position().y, -1.0f);
}

// Objects that leave and come back get the world's kept objects, here each the
// other's (a body's for the ground, the ground's for the body): every return acts
// as the first did.
TEST(PhysicsContactEvents, ObjectsComingBackActAsNew)
{
    EventLog().clear();
    PhysicsScene s;
    Object* ground = s.Ground();
    ground->AddComponent<ContactRecorder>();
    Object* ball = s.Sphere("ball", {0, 2, 0}, 0.5f, true);
    for (int cycle = 0; cycle < 6; ++cycle) {
        SCOPED_TRACE(cycle);
        ground->SetActive(true);
        ball->SetActive(true);
        Rigidbody& rb = *ball->GetComponent<Rigidbody>();
        rb.SetPosition({0, 2, 0});
        rb.SetVelocity(glm::vec3(0));
        s.Step(60);
        EXPECT_NEAR(ball->GetNode().Position().y, 0.5f, 0.05f);
        EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 0.05f);
        EXPECT_EQ(Take(), (std::vector<std::string>{"enter ground<-ball"}));
        ball->SetActive(false);
        s.Step();
        ground->SetActive(false);
        s.Step();
        EXPECT_EQ(s.world().ContactPairCount(), 0);
    }
}
