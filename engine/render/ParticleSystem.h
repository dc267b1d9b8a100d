#pragma once
// ParticleSystem: camera-facing particles simulated on the CPU.
//
// Particles start at the node's position with startSpeed along a random direction
// within shapeAngle degrees of the node's up (+Y; 180 emits all around), move in
// world space under gravity × gravityModifier and die after startLifetime
// seconds. A cycle lasts `duration`: rateOverTime particles a second plus its
// bursts; a looping system starts the next cycle, another stops emitting.
//
// The particle buffer holds maxParticles and is reserved once (when the system
// first plays or emits, or when maxParticles changes): running it allocates
// nothing. Particles beyond the capacity are not emitted.
//
// Play starts emitting (from the start of a cycle when it was stopped); Stop ends
// the emission and lets the living particles finish; Clear removes them. With
// playOnAwake the system plays when enabled; disabling it stops and clears it.
// Update advances it by the scaled frame time (Simulate for tests and tools).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    ENGINE_COMPONENT(ParticleSystem)

    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25.0f;
    /// The particles' material ("Particles" shader); none: the renderer's default.
    AssetRef<MaterialAsset> material;
    std::shared_ptr<Material> sharedMaterial;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("duration", &ParticleSystem::duration);
        f.Field("looping", &ParticleSystem::looping);
        f.Field("playOnAwake", &ParticleSystem::playOnAwake);
        f.Field("startLifetime", &ParticleSystem::startLifetime);
        f.Field("startSpeed", &ParticleSystem::startSpeed);
        f.Field("startSize", &ParticleSystem::startSize);
        f.Field("startColor", &ParticleSystem::startColor);
        f.Field("gravityModifier", &ParticleSystem::gravityModifier);
        f.Field("maxParticles", &ParticleSystem::maxParticles);
        f.Field("rateOverTime", &ParticleSystem::rateOverTime);
        f.Field("bursts", &ParticleSystem::bursts);
        f.Field("shapeAngle", &ParticleSystem::shapeAngle);
        f.Field("material", &ParticleSystem::material);
        f.Field("sharedMaterial", &ParticleSystem::sharedMaterial, NotSaved);
    }

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    void Play();
    /// Ends the emission; the living particles run out their lives.
    void Stop();
    void Clear();
    /// `count` particles now, playing or not (as many as the buffer has room for).
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return static_cast<int>(count_); }
    /// Seconds into the current cycle.
    float PlaybackTime() const { return time_; }
    /// Room in the particle buffer.
    size_t Capacity() const { return particles_.capacity(); }
    const Particle* Particles() const { return particles_.data(); }

    /// Advances the system by `dt` seconds.
    void Simulate(float dt);
    /// Writes the living particles as vertices; answers how many were written.
    size_t WriteVertices(ParticleVertex* out, size_t capacity) const;
    /// nullptr: none chosen.
    Material* SharedMaterial();

    /// Enter and leave the scene's registry (scene.Enabled<ParticleSystem>()).
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Reserve();
    void EmitOne();
    float Random01();
    void RunBursts(float from, float to);

    std::vector<Particle> particles_;  // size() == capacity, the first count_ alive
    size_t count_ = 0;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    std::uint32_t random_ = 0;
};

}  // namespace engine
