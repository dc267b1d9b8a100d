#pragma once
// PhysicsWorld: one rigid-body world per scene, on Bullet (Bullet types stay in the
// .cpp files and engine/physics/detail/).
//
// Stepped exactly once per engine fixed step (SceneSystem::FixedStep, after the
// FixedUpdate pass): moved nodes are pushed, springs applied, one step run, body
// transforms pulled back into their nodes, then contact and trigger events sent to
// the components of both objects (OnCollisionEnter, OnTriggerEnter,
// OnTriggerExit), liveness re-checked after every callback. Bodies and events are
// ordered by creation, never by address, so a run is repeatable.
//
// Layers: 32, the engine naming "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
// "Water" 4 and "UI" 5 (an application names its own with SetLayerName, the start-up
// from AppConfig::layers), with a symmetric collision matrix. Changing the matrix or
// an object's layer takes effect at the next step (or query), the object being taken
// out of the world and put back, so resting pairs are re-evaluated.
//
// Events: a collision starts when a pair of bodies first touches (distance <= 0)
// and lasts while any point stays within 0.02 m; one start per pair of bodies, with
// the deepest point. A collision needs a dynamic body on one side, a trigger pair a
// Rigidbody on one side. Both sides are told, the side created first first. A
// trigger pair ends (exit on both sides) when the shapes part or one collider is
// disabled or removed; when the other side is destroyed there is no one to name, so
// no exit is sent. Collisions report only their start.
//
// Structural changes (components enabled, disabled, destroyed) are applied at the
// next step or query. Each world lives until its scene's address is reused by a new
// scene asking for a world (it is then replaced) or the process ends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/render/Ray.h"

namespace engine {

class Rigidbody;
class Collider;
class SpringJoint;

class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    /// The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" when unnamed).
    static const std::string& LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    /// The mask of the named layers (unknown names add nothing).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

/// Every layer but "Ignore Raycast": what ray casts see unless told otherwise.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's world, made (and attached as a scene system) on first use.
    static PhysicsWorld& Of(Scene& scene);
    /// The world of the scene, or nullptr when it has none yet.
    static PhysicsWorld* Find(const Scene& scene);

    Scene& GetScene() const { return scene_; }

    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);

    /// Whether queries hit triggers when they say UseGlobal (true by default).
    bool queriesHitTriggers = true;
    /// Off: moved nodes reach the world at its next step (or SyncTransforms).
    bool autoSyncTransforms = false;
    void SyncTransforms();

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// Every hit along the ray up to `maxDistance`, nearest first, into `hits`
    /// (at most `maxHits`, the nearest kept). No allocation.
    int RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int maxHits, float maxDistance = 1e30f,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest hit, if any.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // SceneSystem.
    void FixedStep() override;
    void OnObjectDestroyed(Object& object) override;
    void OnSceneDestroyed() override;  // the world goes with its scene

    /// Counts for tests and the debug overlay.
    int BodyCount() const;
    int ContactPairCount() const;

    /// Debug view: collider outlines and contact points as line segments (pairs of
    /// points) in world space, appended to `out`, one colour a point in `colors`.
    void DebugLines(std::vector<glm::vec3>& out, std::vector<glm::vec4>& colors) const;

    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    Scene& scene_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
