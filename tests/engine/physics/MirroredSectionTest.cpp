#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

/// A 4 x 4 floor quad in the XZ plane facing up, centred at (cx, 0, 0).
std::shared_ptr<Mesh> Quad(float cx)
{
    auto m = std::make_shared<Mesh>();
    m->positions = {{cx - 2, 0, -2}, {cx + 2, 0, -2}, {cx + 2, 0, 2}, {cx - 2, 0, 2}};
    m->indices = {0, 2, 1, 0, 3, 2};  // counter-clockwise seen from above
    return m;
}

}  // namespace

// A section mirrored on X (and one on Z): a box rests on its mesh floor, a
// back-face-filtered ray hits that floor, and its primitives keep their sizes.
TEST(PhysicsMirroredSection, CollidesAsMirrored)
{
    for (glm::vec3 mirror : {glm::vec3(-1, 1, 1), glm::vec3(1, 1, -1), glm::vec3(1, 1, 1)}) {
        SCOPED_TRACE(mirror.x < 0 ? "mirrored on X" : mirror.z < 0 ? "mirrored on Z" : "not mirrored");
        PhysicsScene s;
        Object* section = s.scene().CreateObject("section");
        section->GetNode().SetLocalScale(mirror);
        Object* floor = s.scene().CreateObject("floor", &section->GetNode());
        floor->GetNode().SetLocalPosition({0, 0, 0});
        floor->AddComponent<MeshCollider>()->sharedMesh = Quad(5);
        Object* pillar = s.scene().CreateObject("pillar", &section->GetNode());
        pillar->GetNode().SetLocalPosition({-5, 1, 0});
        auto* cap = pillar->AddComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 2;
        Object* ball = s.scene().CreateObject("ball", &section->GetNode());
        ball->GetNode().SetLocalPosition({-8, 0.5f, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;

        const float floorX = 5 * mirror.x;
        Object* box = s.Box("box", {floorX, 2, 0}, glm::vec3(1), true);
        s.Step(100);
        EXPECT_NEAR(box->GetNode().Position().y, 0.5f, 0.03f);
        EXPECT_NEAR(box->GetNode().Position().x, floorX, 0.5f);

        RaycastHit hit;
        ASSERT_TRUE(s.world().Raycast(Ray{{floorX + 1, 5, 1}, {0, -1, 0}}, hit));
        EXPECT_EQ(hit.collider->GetName(), "floor");
        EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        // The capsule and the sphere, hit from the side, have their true radii.
        ASSERT_TRUE(s.world().Raycast(Ray{{-5 * mirror.x, 1, 5}, {0, 0, -1}}, hit));
        EXPECT_EQ(hit.collider->GetName(), "pillar");
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        ASSERT_TRUE(s.world().Raycast(Ray{{-8 * mirror.x, 5, 0}, {0, -1, 0}}, hit));
        EXPECT_EQ(hit.collider->GetName(), "ball");
        EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    }
}
