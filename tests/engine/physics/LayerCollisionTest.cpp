#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

TEST(PhysicsLayers, NamesAndMasks)
{
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Enemy"), 8);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Nope"), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(8), "Enemy");
    EXPECT_EQ(PhysicsLayers::LayerToName(40), "");
    EXPECT_EQ(PhysicsLayers::GetMask({"Default", "Enemy", "Nope"}), 0x101u);
}

// A box resting on the ground: ignoring the pair lets it fall through; restoring
// it while the box is sunk in pushes it back out. The matrix is symmetric.
TEST(PhysicsLayers, ChangeOnARestingPair)
{
    const int enemy = PhysicsLayers::NameToLayer("Enemy");
    for (bool byObjectLayer : {false, true}) {
        SCOPED_TRACE(byObjectLayer ? "the object moves to an ignored layer" : "the matrix changes");
        PhysicsScene s;
        s.Ground();
        Object* box = s.Box("box", {0, 0.5f, 0}, glm::vec3(1), true);
        if (!byObjectLayer) box->SetLayer(enemy);
        s.Step(60);
        ASSERT_NEAR(box->GetNode().Position().y, 0.5f, 0.02f);
        s.world().IgnoreLayerCollision(enemy, 0);
        EXPECT_TRUE(s.world().GetIgnoreLayerCollision(0, enemy));
        if (byObjectLayer) box->SetLayer(enemy);
        s.Step(12);
        float sunk = box->GetNode().Position().y;
        EXPECT_LT(sunk, 0.2f);
        EXPECT_GT(sunk, -0.5f);
        s.world().IgnoreLayerCollision(0, enemy, false);
        s.Step(60);
        EXPECT_NEAR(box->GetNode().Position().y, 0.5f, 0.05f);
    }
}
