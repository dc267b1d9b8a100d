// A character taken from its pool, killed, given back and taken again: the same
// copy, alive again, answering only to the subscribers of its current use.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/characters/DeathHandler.h"
#include "game/characters/HealthHandler.h"
#include "tests/game/characters/DeathHandlerFixture.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

namespace {

using death_test::HapticsRecording;
using death_test::Pulses;
using Varn::Toolkit::Pooling::PooledObject;
using Varn::Toolkit::Pooling::PoolsManager;

class DeathHandlerPoolTest : public ::testing::Test {
protected:
    DeathHandlerPoolTest()
    {
        engine::Object* pools = app.GetScene().CreateObject("Pools");
        pools->SetActive(false);
        pools->AddComponent<PoolsManager>()->poolsContainer =
            &app.GetScene().CreateObject("Container", &pools->GetNode())->GetNode();
        pools->SetActive(true);

        tmpl = engine::Object::Create("Enemy", nullptr);
        tmpl->AddComponent<PooledObject>();
        tmpl->AddComponent<DeathHandler>();
        tmpl->AddComponent<HealthHandler>();
    }
    ~DeathHandlerPoolTest() override
    {
        if (tmpl) engine::DestroyImmediate(tmpl.Get());
    }

    DeathHandler* Take()
    {
        PooledObject* copy = PoolsManager::InstantiateTemplate(tmpl->GetComponent<PooledObject>(), nullptr,
                                                               glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true);
        return copy->GetComponent<DeathHandler>();
    }

    engine::LogCapture log;
    HapticsRecording haptics;
    engine::Application app;
    engine::Ref<engine::Object> tmpl;
};

TEST_F(DeathHandlerPoolTest, ReusedCopyDiesAgainForItsNewSubscribersOnly)
{
    // First use: given back alive (a run's clean-up); it cannot die while parked.
    DeathHandler* copy = Take();
    int firstUse = 0;
    copy->onDie.Add([&] { ++firstUse; });
    copy->GetComponent<HealthHandler>()->OnDie.Add([&] { ++firstUse; });
    PoolsManager::ReleaseObject(&copy->GetObject());
    EXPECT_EQ(copy->onDie.Count(), 0u);
    EXPECT_EQ(copy->GetComponent<HealthHandler>()->OnDie.Count(), 0u);
    copy->DieNow();
    EXPECT_FALSE(copy->Dead());
    EXPECT_TRUE(Pulses().empty());

    // Second use: dies for its own subscriber, then goes back dead.
    ASSERT_EQ(Take(), copy);
    int secondUse = 0;
    copy->onDie.Add([&] { ++secondUse; });
    copy->DieNow();
    EXPECT_EQ(secondUse, 1);
    PoolsManager::ReleaseObject(&copy->GetObject());

    // Third use: alive again.
    ASSERT_EQ(Take(), copy);
    EXPECT_FALSE(copy->Dead());
    copy->DieNow();
    EXPECT_TRUE(copy->Dead());
    EXPECT_EQ(firstUse, 0);
    EXPECT_EQ(secondUse, 1);
    EXPECT_EQ(Pulses(), HapticsRecording::Small(2));
}

// The enemy's own reaction gives the copy back from inside onDie; the kill
// registration that follows it must still hear this death, and nothing after.
TEST_F(DeathHandlerPoolTest, GivenBackFromInsideOnDie)
{
    DeathHandler* copy = Take();
    int registered = 0;
    copy->onDie.Add([&] { PoolsManager::ReleaseObject(&copy->GetObject()); });
    copy->onDie.Add([&] { ++registered; });
    copy->DieNow();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(copy->onDie.Count(), 0u);
    EXPECT_EQ(Pulses(), HapticsRecording::Small(1));

    ASSERT_EQ(Take(), copy);
    copy->DieNow();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(Pulses(), HapticsRecording::Small(2));
}

}  // namespace
