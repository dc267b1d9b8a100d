/*
 * Simulates particles in an array whose first count_ entries are alive. Simulate ages and moves
 * those, then advances the cycle clock and emits from the rate and the bursts, so a new particle
 * first moves on the next call. Emission takes the slot after the last living particle and a death
 * moves the last one into the gap, so the order is not kept.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem)

namespace {
constexpr float kGravity = -9.81f;
std::uint32_t g_seed = 0x9E3779B9u;
}  // namespace

void ParticleSystem::OnEnable()
{
    GetScene()->AddEnabled(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable()
{
    GetScene()->RemoveEnabled(this);
    // Stop leaves living particles in place, so Clear has to follow.
    Stop();
    Clear();
}

void ParticleSystem::Update()
{
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Reserve()
{
    size_t capacity = static_cast<size_t>(std::max(0, maxParticles));
    if (particles_.size() == capacity) return;
    // Only on the first use or when maxParticles changed.
    std::vector<Particle> fresh(capacity);
    // Clamped before the copy so that it fits a smaller buffer; living particles beyond the new
    // capacity are lost.
    count_ = std::min(count_, capacity);
    std::copy(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(count_), fresh.begin());
    particles_.swap(fresh);
}

void ParticleSystem::Play()
{
    Reserve();
    // Playing again while playing keeps the current cycle and its carry.
    if (playing_) return;
    playing_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    // Bursts at time 0 go out at once.
    RunBursts(-1.0f, 0.0f);
}

void ParticleSystem::Stop()
{
    playing_ = false;
}

void ParticleSystem::Clear()
{
    count_ = 0;
}

void ParticleSystem::Emit(int count)
{
    Reserve();
    for (int i = 0; i < count && count_ < particles_.size(); ++i) EmitOne();
}

float ParticleSystem::Random01()
{
    // Zero means unseeded: each system takes its own seed from the shared g_seed on first use. The
    // low bit is forced on because xorshift never leaves a state of zero.
    if (random_ == 0) {
        g_seed = g_seed * 1664525u + 1013904223u;
        random_ = g_seed | 1u;
    }
    // xorshift32
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits over 2^24 convert exactly to float and stay below 1.
    return static_cast<float>(random_ >> 8) / 16777216.0f;
}

void ParticleSystem::EmitOne()
{
    if (count_ >= particles_.size()) return;
    const Node& node = GetNode();
    // A direction within the cone around local up, uniform over the cap.
    float angle = glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f));
    float cosMax = std::cos(angle);
    // Even steps in the cosine cover equal areas of the sphere. An angle of 0 gives 1, straight
    // up; 180 spans 1 down to -1.
    float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = glm::two_pi<float>() * Random01();
    glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle& p = particles_[count_++];
    p.position = node.Position();
    p.velocity = node.Rotation() * local * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0.0f;
    p.lifetime = std::max(startLifetime, 1e-4f);
}

void ParticleSystem::RunBursts(float from, float to)
{
    // Bursts with from < time <= to.
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to && b.count > 0) Emit(b.count);
}

void ParticleSystem::Simulate(float dt)
{
    if (dt < 0.0f) dt = 0.0f;
    // Age and move the living particles; the dead are replaced by the last one.
    glm::vec3 gravity(0.0f, kGravity * gravityModifier * dt, 0.0f);
    for (size_t i = 0; i < count_;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, since the particle moved in here has not been aged yet.
            p = particles_[--count_];
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;

    // The floor makes every cycle take time; with a duration of 0 a looping system would never use
    // up `remaining`.
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (playing_) {
        // Stops at the cycle's end: at 4.9 of 5 seconds, a dt of 0.3 runs 0.1 here and 0.2 in the
        // next cycle.
        float step = std::min(remaining, cycle - time_);
        float from = time_;
        time_ += step;
        remaining -= step;
        // Fractions carry over: a rate of 10 with steps of 0.016 adds 0.16 each, so the seventh
        // step reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += rateOverTime * step;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) Emit(n);
        RunBursts(from, time_);
        if (time_ < cycle) break;
        // End of a cycle.
        if (!looping) {
            playing_ = false;
            break;
        }
        time_ = 0.0f;
        // The lower bound is exclusive, so it must lie below 0 to include bursts at time 0.
        RunBursts(-1.0f, 0.0f);
        if (remaining <= 0.0f) break;
    }
}

size_t ParticleSystem::WriteVertices(ParticleVertex* out, size_t capacity) const
{
    size_t n = std::min(count_, capacity);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        out[i].position = p.position;
        out[i].size = p.size;
        out[i].color = p.color;
    }
    return n;
}

Material* ParticleSystem::SharedMaterial()
{
    // Resolved once and kept; a material set by code takes precedence.
    if (!sharedMaterial && material) sharedMaterial = material->SharedMaterial();
    return sharedMaterial.get();
}

}  // namespace engine
