// Particle systems: bursts (0 allowed), emission rate, lifetimes, Play / Stop,
// the capacity limit, gravity, and a buffer that never grows while it runs.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"

namespace engine_test {
namespace {

using engine::ParticleSystem;

// Drives a particle system mostly by hand through Simulate, so time moves in known steps and the
// particle counts can be worked out. The fixture adds the system to an inactive object with no
// emission rate, a 1 s lifetime and a 2 s cycle. A test sets its fields first and then calls
// Enable, because a system that plays on awake fires its burst at time 0 right there. The last
// test lets the scene's own frame step do the simulating.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest()
    {
        engine::Time::Reset();
        engine::Object* o = app.GetScene().CreateObject("Sparks");
        o->SetActive(false);
        ps = o->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->startLifetime = 1;
        ps->duration = 2;
    }
    void Enable() { ps->GetObject().SetActive(true); }
    engine::Application app;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndACountOfZeroEmitsNothing)
{
    ps->bursts = {{0.0f, 10}, {0.5f, 0}, {1.0f, 5}};
    Enable();  // plays on awake: the burst at 0 goes out at once
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 10);  // the empty burst
    ps->Simulate(0.5f);                  // t = 1.1: the first ten died at 1.0, five born at 1.0
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Simulate(1.0f);  // t = 2.1: the five died, the next cycle's burst at 0 fired
    EXPECT_EQ(ps->ParticleCount(), 10);
    // Playback time wraps at the 2 s duration: 0.6 + 0.5 + 1.0 = 2.1, which leaves 0.1.
    EXPECT_NEAR(ps->PlaybackTime(), 0.1f, 1e-5f);
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifetimeEnds)
{
    ps->playOnAwake = false;
    Enable();
    ps->Emit(3);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 3);
    ps->Simulate(0.5f);
    ps->Emit(2);
    // The first three are now 0.99 s old, just short of their 1 s lifetime, and the later two 0.49
    // s.
    ps->Simulate(0.49f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Simulate(0.02f);  // the first three reach 1 s
    EXPECT_EQ(ps->ParticleCount(), 2);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, TheRateEmitsAcrossFramesAndStopLetsTheLivingFinish)
{
    ps->rateOverTime = 10;
    ps->startLifetime = 10;
    Enable();
    // Half a second at 10 per second makes 5. Each step is worth only a sixth of a particle, so
    // the fraction has to be carried from call to call or nothing would ever be emitted.
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->ParticleCount(), 5);
    // Stop ends emission only. With a 10 s lifetime the five particles outlast the next second,
    // and Play then adds five more in half a second.
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Play();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAfterOneCycle)
{
    ps->looping = false;
    // One particle every 0.25 s. At 2.5 s those born up to 1.5 have died and emission ended at
    // 2.0, which leaves two; a second burst would make three.
    ps->rateOverTime = 4;
    ps->bursts = {{0.0f, 1}};
    Enable();
    ps->Simulate(1.5f);
    EXPECT_TRUE(ps->IsPlaying());
    ps->Simulate(1.0f);  // past the 2 s duration: the next cycle's burst does not fire
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 2);  // born at 1.75 and 2.0
}

TEST_F(ParticleSystemTest, TheBufferIsReservedOnceAndCapsTheCount)
{
    ps->maxParticles = 20;
    ps->rateOverTime = 200;
    ps->startLifetime = 0.05f;
    ps->bursts = {{0.0f, 50}};
    Enable();
    EXPECT_EQ(ps->ParticleCount(), 20);
    EXPECT_EQ(ps->Capacity(), 20u);
    // The address is kept to show that 600 steps, or 10 s, never move the buffer. Code may hold
    // this pointer while the system runs.
    const ParticleSystem::Particle* buffer = ps->Particles();
    for (int i = 0; i < 600; ++i) {
        ps->Simulate(1.0f / 60);
        ASSERT_LE(ps->ParticleCount(), 20);
    }
    EXPECT_EQ(ps->Particles(), buffer);
    EXPECT_EQ(ps->Capacity(), 20u);
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesLeaveUpwardsAndFallUnderGravity)
{
    ps->playOnAwake = false;
    ps->startSpeed = 2;
    ps->shapeAngle = 0;
    ps->gravityModifier = 1;
    ps->GetNode().SetPosition({1, 2, 3});
    Enable();
    ps->Emit(1);
    EXPECT_EQ(ps->Particles()[0].position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(ps->Particles()[0].velocity - glm::vec3(0, 2, 0)), 0.0f, 1e-5f);
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60);
    // After 0.5 s the speed is 2 - 9.81 × 0.5 = -2.905.
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 2.0f - 9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(ps->Particles()[0].position.x, 1.0f, 1e-5f);
    // The exact height would be 2 + 1 - 1.226 = 1.774; the extra 0.1 allows for the error of
    // stepping.
    EXPECT_LT(ps->Particles()[0].position.y, 2.0f + 2.0f * 0.5f - 0.5f * 9.81f * 0.25f + 0.1f);

    engine::ParticleVertex v[4];
    ASSERT_EQ(ps->WriteVertices(v, 4), 1u);
    EXPECT_EQ(v[0].position, ps->Particles()[0].position);
    EXPECT_EQ(v[0].size, ps->startSize);
}

TEST_F(ParticleSystemTest, TheSceneRunsItEachFrameAndDisablingClearsIt)
{
    ps->rateOverTime = 30;
    Enable();
    for (int i = 0; i < 10; ++i) app.Step(1.0 / 30);
    // Ten frames of 1/30 s at 30 per second should give about 10, with one particle of slack for
    // rounding.
    EXPECT_GE(ps->ParticleCount(), 9);
    ps->GetObject().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

}  // namespace
}  // namespace engine_test
