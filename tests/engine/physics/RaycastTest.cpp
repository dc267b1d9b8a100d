/*
 * Checks ray queries against rows of small boxes: which colliders a ray reports under each mask,
 * distance and trigger setting, and in what order. Hits are turned into a string of names, so one
 * comparison covers both the choice and the nearest-first order. A second test overfills the hit
 * buffer and swaps in counting allocation functions for Bullet to show that repeated casts
 * allocate nothing there.
 */
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

int g_bulletAllocations = 0;
void* CountingAlloc(size_t size)
{
    ++g_bulletAllocations;
    return std::malloc(size);
}
void CountingFree(void* p)
{
    std::free(p);
}

// Joins the names with single spaces, in hit order; no hits give an empty string.
std::string Names(const RaycastHit* hits, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + hits[i].collider->GetName();
    return s;
}

constexpr int kLayer8 = 8;  // an unnamed layer of the application's

/// Along +x: a (Default) at 2, b ("Ignore Raycast") at 4, c (layer 8) at 6, a
/// trigger t at 8, d (Default, with a body) at 10.
struct RayScene : PhysicsScene {
    RayScene()
    {
        // Without gravity d, the one box with a body, stays at x = 10 through the step.
        world().SetGravity(glm::vec3(0));
        Box("a", {2, 0, 0}, glm::vec3(0.5f), false);
        Box("b", {4, 0, 0}, glm::vec3(0.5f), false)->SetLayer(PhysicsLayers::NameToLayer("Ignore Raycast"));
        Box("c", {6, 0, 0}, glm::vec3(0.5f), false)->SetLayer(kLayer8);
        Box("t", {8, 0, 0}, glm::vec3(0.5f), false)->GetComponent<BoxCollider>()->isTrigger = true;
        Box("d", {10, 0, 0}, glm::vec3(0.5f), true);
        Step();
    }
};

}  // namespace

TEST(PhysicsRaycast, RayTable)
{
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    const Ray east{{0, 0, 0}, {1, 0, 0}};
    // The boxes are 0.5 wide, so a ray meets each 0.25 before its centre. At 5.7 the cut-short ray
    // passes b's face at 3.75 but ends before c's at 5.75. A ray that starts inside a does not
    // report a; there the mask removes b and c, and Ignore removes t, which leaves d.
    const Case cases[] = {
        {"default layers skip Ignore Raycast", east, 100, kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
         "a c t d"},
        {"every layer", east, 100, 0xFFFFFFFFu, QueryTriggerInteraction::UseGlobal, "a b c t d"},
        {"triggers ignored", east, 100, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, "a c d"},
        {"layer 8 only", east, 100, 1u << kLayer8, QueryTriggerInteraction::UseGlobal, "c"},
        {"cut short", east, 5.7f, 0xFFFFFFFFu, QueryTriggerInteraction::UseGlobal, "a b"},
        {"from inside a box", Ray{{2, 0, 0}, {1, 0, 0}}, 100, PhysicsLayers::GetMask({"Default"}),
         QueryTriggerInteraction::Ignore, "d"},
        {"backwards", Ray{{11, 0, 0}, {-1, 0, 0}}, 100, 0xFFFFFFFFu, QueryTriggerInteraction::Ignore, "d c b a"},
        {"missing", Ray{{0, 3, 0}, {1, 0, 0}}, 100, 0xFFFFFFFFu, QueryTriggerInteraction::Collide, ""},
    };
    RayScene s;
    RaycastHit hits[32];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int n = s.world().RaycastNonAlloc(c.ray, hits, 32, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(Names(hits, n), c.expected);
    }
    // Distances, points and normals of the nearest hit.
    int n = s.world().RaycastNonAlloc(east, hits, 32, 100, 0xFFFFFFFFu);
    ASSERT_EQ(n, 5);
    EXPECT_NEAR(hits[0].distance, 1.75f, 1e-4f);
    EXPECT_NEAR(hits[0].point.x, 1.75f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hits[0].rigidbody, nullptr);
    // Index 4 is d, the only box with a Rigidbody.
    EXPECT_NE(hits[4].rigidbody, nullptr);
    // The global trigger setting.
    s.world().queriesHitTriggers = false;
    // No trigger argument is given, so the world's setting decides, and t drops out.
    n = s.world().RaycastNonAlloc(east, hits, 32, 100, kDefaultRaycastLayers);
    EXPECT_EQ(Names(hits, n), "a c d");
    RaycastHit one;
    ASSERT_TRUE(s.world().Raycast(Ray{{11, 0, 0}, {-1, 0, 0}}, one));
    EXPECT_EQ(one.collider->GetName(), "d");
}

// With more hits than room, the nearest are kept, in order; repeated casts make no
// allocation on the Bullet side once warm (the ray path itself holds no containers).
TEST(PhysicsRaycast, KeepsNearestWithoutAllocating)
{
    PhysicsScene s;
    s.world().SetGravity(glm::vec3(0));
    // Placed from far to near, box0 at x = 40 and box39 at x = 1, so creation order cannot pass
    // for distance order.
    for (int i = 0; i < 40; ++i)
        s.Box("box" + std::to_string(i), {static_cast<float>(40 - i), 0, 0}, glm::vec3(0.5f), false);
    s.Step();
    RaycastHit hits[32];
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    ASSERT_EQ(s.world().RaycastNonAlloc(ray, hits, 32, 1000), 32);  // warms the broadphase stack
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    g_bulletAllocations = 0;
    int n = 0;
    for (int k = 0; k < 100; ++k) n = s.world().RaycastNonAlloc(ray, hits, 32, 1000);
    // Null puts Bullet's own functions back. This comes before the checks, since a failed ASSERT
    // leaves the test at once and would keep the counting functions in place for later tests.
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(g_bulletAllocations, 0);
    ASSERT_EQ(n, 32);
    for (int i = 0; i < 32; ++i) {
        // Hit i is the box at x = i + 1, named 39 - i, with its near face 0.25 closer. The last
        // one kept, i = 31, is box8 at distance 31.75; the eight farther boxes, box0 to box7, are
        // left out.
        EXPECT_EQ(hits[i].collider->GetName(), "box" + std::to_string(39 - i));
        EXPECT_NEAR(hits[i].distance, static_cast<float>(i + 1) - 0.25f, 1e-4f);
    }
}
