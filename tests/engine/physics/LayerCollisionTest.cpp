#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/AppConfig.h"
#include "engine/platform/AppConfigScope.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

// The engine names its own five layers and no other; an application names its own
// (AppConfig::layers) for as long as its AppConfigScope lives.
TEST(PhysicsLayers, NamesAndMasks)
{
    const std::set<std::string> engineNames{"", "Default", "TransparentFX", "Ignore Raycast", "Water", "UI"};
    for (int i = 0; i < PhysicsLayers::kCount; ++i)
        EXPECT_TRUE(engineNames.count(PhysicsLayers::LayerToName(i))) << i << " " << PhysicsLayers::LayerToName(i);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(PhysicsLayers::NameToLayer(""), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(40), "");

    AppConfig config;
    config.layers = {{8, "Crates"}};
    {
        AppConfigScope names(config);
        EXPECT_EQ(PhysicsLayers::NameToLayer("Crates"), 8);
        EXPECT_EQ(PhysicsLayers::NameToLayer("Nope"), -1);
        EXPECT_EQ(PhysicsLayers::LayerToName(8), "Crates");
        EXPECT_EQ(PhysicsLayers::GetMask({"Default", "Crates", "Nope"}), 0x101u);
    }
    EXPECT_EQ(PhysicsLayers::NameToLayer("Crates"), -1);
    EXPECT_EQ(PhysicsLayers::LayerToName(8), "");
}

// A box resting on the ground: ignoring the pair lets it fall through; restoring
// it while the box is sunk in pushes it back out. The matrix is symmetric.
TEST(PhysicsLayers, ChangeOnARestingPair)
{
    const int other = 8;  // any layer but the ground's
    for (bool byObjectLayer : {false, true}) {
        SCOPED_TRACE(byObjectLayer ? "the object moves to an ignored layer" : "the matrix changes");
        PhysicsScene s;
        s.Ground();
        Object* box = s.Box("box", {0, 0.5f, 0}, glm::vec3(1), true);
        if (!byObjectLayer) box->SetLayer(other);
        s.Step(60);
        ASSERT_NEAR(box->GetNode().Position().y, 0.5f, 0.02f);
        s.world().IgnoreLayerCollision(other, 0);
        EXPECT_TRUE(s.world().GetIgnoreLayerCollision(0, other));
        if (byObjectLayer) box->SetLayer(other);
        s.Step(12);
        float sunk = box->GetNode().Position().y;
        EXPECT_LT(sunk, 0.2f);
        EXPECT_GT(sunk, -0.5f);
        s.world().IgnoreLayerCollision(0, other, false);
        s.Step(60);
        EXPECT_NEAR(box->GetNode().Position().y, 0.5f, 0.05f);
    }
}
