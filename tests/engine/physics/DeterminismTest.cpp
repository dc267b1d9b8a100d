/*
 * Runs the same physics scene twice in fresh worlds and demands identical results, bit for bit.
 * Each run folds the final positions and rotations of its bodies into one hash and copies the
 * shared event log, so both the end state and the order of events on the way are compared.
 */
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::EventLog;
using physics_test::PhysicsScene;

namespace {

struct RunResult {
    std::uint64_t hash = 1469598103934665603ull;
    std::vector<std::string> events;
};

void Mix(std::uint64_t& h, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
}

/// A pile of spheres and boxes tumbling onto the ground and into a trigger.
RunResult Simulate()
{
    // The log is shared by the whole program; without this the second run would also hold the
    // first run's events.
    EventLog().clear();
    PhysicsScene s;
    s.Ground()->AddComponent<ContactRecorder>();
    Object* zone = s.Box("zone", {0, 1, 0}, glm::vec3(3, 2, 3), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactRecorder>();
    std::vector<Object*> bodies;
    for (int i = 0; i < 24; ++i) {
        // For i = 7: x = 2 * 0.7 - 1.4 = 0, y = 2 + 4.2 = 6.2, z = 0.5 - 0.5 = 0.
        glm::vec3 p(static_cast<float>(i % 5) * 0.7f - 1.4f, 2.0f + static_cast<float>(i) * 0.6f,
                    static_cast<float>(i % 3) * 0.5f - 0.5f);
        Object* o = i % 2 ? s.Sphere("s" + std::to_string(i), p, 0.3f, true)
                          : s.Box("b" + std::to_string(i), p, glm::vec3(0.5f), true);
        o->AddComponent<ContactRecorder>();
        bodies.push_back(o);
    }
    s.Step(150);
    RunResult r;
    for (Object* o : bodies) {
        glm::vec3 p = o->GetNode().Position();
        glm::quat q = o->GetNode().Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Mix(r.hash, f);
    }
    r.events = EventLog();
    return r;
}

}  // namespace

TEST(PhysicsDeterminism, FreshWorldsRepeatExactly)
{
    RunResult a = Simulate();
    RunResult b = Simulate();
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.events, b.events);
    // Guards against a hollow pass, where two nearly empty logs compare equal.
    EXPECT_GT(a.events.size(), 24u);
}
