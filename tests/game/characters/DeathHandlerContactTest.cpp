// A ball carrying a DeathHandler falls onto a static "Wall" (a box, or a trigger
// volume) that lies below "Building" below "Block"; death zones are placed on
// these three levels.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/DeathHandler.h"
#include "game/characters/DeathZone.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/game/characters/DeathHandlerFixture.h"

namespace {

using physics_test::ContactRecorder;
using physics_test::EventLog;
using physics_test::PhysicsScene;

// The values index the levels array in the test, so both must keep the same order, from the
// collider's object outwards.
enum Level { WALL, BUILDING, BLOCK };
struct Zone {
    Level on;
    // The zone component is added either way; false leaves it present but disabled, which is a
    // different case from having no zone.
    bool enabled;
};

// Rows are filled by position and may leave out trailing flags. In {"Invincible", {{WALL, true}},
// false, false, true} the values after the zones are dies, trigger and invincible.
struct ContactCase {
    const char* name;
    std::vector<Zone> zones;
    bool dies;
    bool trigger = false;
    bool invincible = false;
    bool colliderOnChild = false;  // the ball's shape on a child of its body
};

class DeathHandlerContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(DeathHandlerContactTest, TouchingAZoneKills)
{
    const ContactCase& c = GetParam();
    // The event log is shared between cases, so entries of an earlier one would spoil the count
    // below.
    EventLog().clear();
    engine::LogCapture log;
    // Declared before the scene, so it is destroyed after it and the recording outlasts the ball.
    death_test::HapticsRecording haptics;
    PhysicsScene s;
    engine::Object* block = s.scene().CreateObject("Block");
    engine::Object* building = s.scene().CreateObject("Building", &block->GetNode());
    engine::Object* wall = s.Box("Wall", {0, 0, 0}, glm::vec3(4, 1, 4), false, 1, &building->GetNode());
    wall->GetComponent<engine::BoxCollider>()->isTrigger = c.trigger;
    engine::Object* levels[] = {wall, building, block};
    for (const Zone& z : c.zones) levels[z.on]->AddComponent<DeathZone>()->SetEnabled(z.enabled);

    engine::Object* ball = nullptr;
    // The body and the handler are on Ball while the shape is on its child, so the contact has to
    // be reported to the body's object. The start height matches the other branch.
    if (c.colliderOnChild) {
        ball = s.scene().CreateObject("Ball");
        ball->GetNode().SetPosition({0, 2.5f, 0});
        ball->AddComponent<engine::Rigidbody>();
        s.scene().CreateObject("Shape", &ball->GetNode())->AddComponent<engine::SphereCollider>();
    } else {
        ball = s.Sphere("Ball", {0, 2.5f, 0}, 0.5f, true);
    }
    ball->AddComponent<ContactRecorder>();
    auto* death = ball->AddComponent<DeathHandler>();
    death->invincible = c.invincible;
    int deaths = 0;
    death->onDie.Add([&] { ++deaths; });

    s.Step(100);
    const std::string touched = c.trigger ? "trigger+ Ball<-Wall" : "enter Ball<-Wall";
    // This gives the surviving cases their meaning: a ball that missed the wall would also stay
    // alive. The kind of event must match too, a trigger entry or a solid contact.
    EXPECT_EQ(std::count(EventLog().begin(), EventLog().end(), touched), 1);  // the touch did happen
    EXPECT_EQ(death->Dead(), c.dies);
    // Resting on the wall after the hit must not kill again, so one death and one pulse are the
    // most a case may produce.
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    EXPECT_EQ(death_test::Pulses().size(), c.dies ? 1u : 0u);
}

// The lambda turns each name into the test's suffix, so names must be unique and hold only
// characters that GoogleTest accepts there, with no spaces.
INSTANTIATE_TEST_SUITE_P(
    Zones, DeathHandlerContactTest,
    ::testing::Values(ContactCase{"NoZone", {}, false}, ContactCase{"OnTheWall", {{WALL, true}}, true},
                      ContactCase{"OnTheParent", {{BUILDING, true}}, true},
                      ContactCase{"OnAFartherAncestor", {{BLOCK, true}}, true},
                      ContactCase{"Disabled", {{WALL, false}}, false},
                      ContactCase{"DisabledOnTheParent", {{BUILDING, false}}, false},
                      // Only the nearest zone counts: a disabled one shields the wall from those above.
                      ContactCase{"NearestDisabled", {{WALL, false}, {BUILDING, true}}, false},
                      ContactCase{"Invincible", {{WALL, true}}, false, false, true},
                      ContactCase{"TriggerOnTheParent", {{BUILDING, true}}, true, true},
                      ContactCase{"TriggerDisabled", {{WALL, false}}, false, true},
                      ContactCase{"ShapeBelowTheBody", {{BUILDING, true}}, true, false, false, true}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

}  // namespace
