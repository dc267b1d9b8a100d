// A body whose only collider is shifted from it (its centre, or a child node) sits
// in the world at the shape's centre instead of in a one-child compound: what the
// game sees (the node, the body's position, ray hits, trigger and contact events)
// must not tell the difference. And kinematic bodies that stand still sleep, and
// wake when moved.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsScene;

namespace {

struct OffsetCase {
    const char* name;
    glm::vec3 center;  // on the collider
    glm::vec3 child;   // the collider's node under the body's (zero: the same node)
    bool kinematic;
};

const OffsetCase kCases[] = {
    {"centre on the body's node", {0, 1, 0}, {0, 0, 0}, false},
    {"collider on a child node", {0, 0, 0}, {0.5f, 1, 0}, false},
    {"child node and centre, kinematic", {0, 0.25f, 0}, {0, 0.75f, 0}, true},
};

}  // namespace

// A box shifted 1 m up from its body's node: the node stays where it was put, the
// body's position is the node's, a ray from above meets the box's top face, and
// the collider named is the box; the body falls and rests on the ground with the
// box's bottom face on it.
TEST(PhysicsOffsetCollider, PoseRaysAndRestTable)
{
    for (const OffsetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.Ground();
        Object* o = s.scene().CreateObject("enemy");
        o->GetNode().SetPosition({3, 2, -1});
        Object* holder = o;
        if (c.child != glm::vec3(0)) {
            holder = s.scene().CreateObject("shape", &o->GetNode());
            holder->GetNode().SetLocalPosition(c.child);
        }
        auto* box = holder->AddComponent<BoxCollider>();
        box->size = glm::vec3(0.5f);
        box->center = c.center;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = c.kinematic;
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        s.Step();
        const glm::vec3 shift = c.center + c.child;  // the box's centre from the node
        EXPECT_NEAR(o->GetNode().Position().y, 2.0f - (c.kinematic ? 0.0f : 9.81f * 0.02f * 0.02f), 1e-3f);
        EXPECT_NEAR(glm::distance(rb->Position(), o->GetNode().Position()), 0.0f, 1e-5f);

        RaycastHit hit;
        const glm::vec3 top = o->GetNode().Position() + shift + glm::vec3(0, 0.25f, 0);
        ASSERT_TRUE(s.world().Raycast(Ray{top + glm::vec3(0, 5, 0), {0, -1, 0}}, hit, 20));
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(hit.rigidbody, rb);
        EXPECT_NEAR(hit.point.x, top.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, top.y, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

        s.Step(150);
        if (c.kinematic) {
            EXPECT_FLOAT_EQ(o->GetNode().Position().y, 2.0f);
        } else {
            // Resting: the box's bottom face on the ground (within Bullet's margin).
            EXPECT_NEAR(o->GetNode().Position().y + shift.y - 0.25f, 0.0f, 0.05f);
            EXPECT_NEAR(o->GetNode().Position().x, 3.0f, 1e-3f);
            EXPECT_NEAR(o->GetNode().Position().z, -1.0f, 1e-3f);
        }
    }
}

// MovePosition, MoveRotation and a node write place the node, never the shape's
// centre; a shifted box turned a quarter round its node moves its shape with it.
TEST(PhysicsOffsetCollider, MovesPlaceTheNode)
{
    PhysicsScene s;
    Object* o = s.scene().CreateObject("mover");
    auto* box = o->AddComponent<BoxCollider>();
    box->size = glm::vec3(0.5f);
    box->center = {1, 0, 0};
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    s.Step();
    rb->MovePosition({0, 0, 4});
    s.Step();
    EXPECT_NEAR(glm::distance(o->GetNode().Position(), glm::vec3(0, 0, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(rb->Position(), glm::vec3(0, 0, 4)), 0.0f, 1e-5f);
    // A quarter turn round y takes the centre from +x to -z.
    rb->MoveRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    s.Step();
    EXPECT_NEAR(glm::distance(o->GetNode().Position(), glm::vec3(0, 0, 4)), 0.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(s.world().Raycast(Ray{{0, 5, 3}, {0, -1, 0}}, hit, 20));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
    EXPECT_FALSE(s.world().Raycast(Ray{{1, 5, 4}, {0, -1, 0}}, hit, 20));
    o->GetNode().SetPosition({-2, 0, 0});
    s.Step();
    EXPECT_NEAR(glm::distance(rb->Position(), glm::vec3(-2, 0, 0)), 0.0f, 1e-5f);
    ASSERT_TRUE(s.world().Raycast(Ray{{-2, 5, -1}, {0, -1, 0}}, hit, 20));
    EXPECT_EQ(hit.collider, box);
}

// A shifted box falling onto the ground raises its collision with the contact on
// the ground's top face under the box, and walks into a trigger as its shape does.
TEST(PhysicsOffsetCollider, ContactsAndTriggersAtTheShape)
{
    PhysicsScene s;
    Object* ground = s.Ground();
    auto* groundRec = ground->AddComponent<ContactRecorder>();
    Object* zone = s.Box("zone", {4, 0.5f, 0}, glm::vec3(1), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactRecorder>();
    Object* o = s.scene().CreateObject("faller");
    o->GetNode().SetPosition({0, 0.5f, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = glm::vec3(0.5f);
    box->center = {2, 0.5f, 0};  // the shape stands 2 m to the side of the node
    auto* rb = o->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* rec = o->AddComponent<ContactRecorder>();
    s.Step(60);
    ASSERT_EQ(rec->collisions.size(), 1u);
    EXPECT_EQ(rec->collisions[0].collider, ground->GetComponent<BoxCollider>());
    EXPECT_NEAR(rec->collisions[0].contact.point.x, 2.0f, 0.26f);
    EXPECT_NEAR(rec->collisions[0].contact.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(rec->collisions[0].contact.normal.y, 1.0f, 1e-3f);
    ASSERT_EQ(groundRec->collisions.size(), 1u);
    EXPECT_EQ(groundRec->collisions[0].collider, box);

    // Slid 2 m along x, the shape (not the node) enters the zone at x = 4 (the
    // body entered the world before the static zone: it is told first).
    physics_test::EventLog().clear();
    rb->SetIsKinematic(true);
    rb->MovePosition(o->GetNode().Position() + glm::vec3(2, 0.1f, 0));
    s.Step();
    const std::vector<std::string> entered = {"trigger+ faller<-zone", "trigger+ zone<-faller"};
    EXPECT_EQ(physics_test::EventLog(), entered);
}

// A kinematic body that stands still goes to sleep after a while; moving it (by
// MovePosition or through its node) wakes it and it pushes what it meets.
TEST(PhysicsKinematicSleep, SleepsStillWakesWhenMoved)
{
    PhysicsScene s;
    s.Ground();
    Object* wall = s.Box("wall", {0, 0.5f, 0}, glm::vec3(1), true);
    Rigidbody* rb = wall->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Object* ball = s.Sphere("ball", {1.2f, 0.5f, 0}, 0.5f, true);
    s.Step(200);  // 4 s still
    EXPECT_TRUE(rb->IsSleeping());
    for (int i = 0; i < 25; ++i) {
        rb->MovePosition(wall->GetNode().Position() + glm::vec3(0.04f, 0, 0));
        s.Step();
        EXPECT_FALSE(rb->IsSleeping());
    }
    EXPECT_GT(ball->GetNode().Position().x, 1.9f);  // pushed along
    s.Step(200);
    EXPECT_TRUE(rb->IsSleeping());
    wall->GetNode().SetPosition({-5, 0.5f, 0});
    s.Step();
    EXPECT_FALSE(rb->IsSleeping());
    RaycastHit hit;
    ASSERT_TRUE(s.world().Raycast(Ray{{-5, 5, 0}, {0, -1, 0}}, hit, 20));
    EXPECT_EQ(hit.rigidbody, rb);
}
