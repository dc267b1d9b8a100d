// The player's physics companion: the requested velocity becomes the body's, the
// body stays on the ground plane, and switching it off makes the body kinematic.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "game/characters/BodyCharacterController.h"

namespace game_test {
namespace {

class BodyCharacterControllerTest : public ::testing::Test {
protected:
    BodyCharacterControllerTest()
    {
        engine::Time::Reset();
        engine::Object* o = app.GetScene().CreateObject("Player");
        o->GetNode().SetPosition({0, 0.5f, 0});
        o->AddComponent<engine::SphereCollider>();
        body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);  // as the player's body is authored: it runs on the plane
        ctl = o->AddComponent<BodyCharacterController>();
        ctl->body = body;
    }
    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Step(1.0 / 50);  // one fixed step a frame
    }
    engine::Application app;
    engine::Rigidbody* body = nullptr;
    BodyCharacterController* ctl = nullptr;
};

TEST_F(BodyCharacterControllerTest, TheRequestedVelocityIsTheBodysOnTheGroundPlane)
{
    ctl->SetVelocity({3, 0, 1});  // the body starts half a unit up: it is put on the plane
    Steps(5);
    EXPECT_NEAR(body->Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().z, 1.0f, 1e-3f);
    const float x = body->Position().x;
    ctl->SetVelocity({0, 0, 0});
    Steps(3);
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 1e-3f);
    EXPECT_NEAR(body->Position().x, x + 3.0f / 50, 0.07f);  // stopped within a step
}

TEST_F(BodyCharacterControllerTest, SwitchedOffTheBodyIsKinematicAndLeftAlone)
{
    ctl->SetActive(false);
    EXPECT_FALSE(ctl->Enabled());
    EXPECT_TRUE(body->isKinematic);
    ctl->SetVelocity({5, 0, 0});
    Steps(5);
    EXPECT_NEAR(body->Position().x, 0.0f, 1e-5f);
    ctl->SetActive(true);
    EXPECT_TRUE(ctl->Enabled());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->collisionDetectionMode, engine::CollisionDetectionMode::ContinuousDynamic);
    Steps(5);
    EXPECT_GT(body->Position().x, 0.3f);
}

}  // namespace
}  // namespace game_test
