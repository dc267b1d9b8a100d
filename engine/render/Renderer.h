#pragma once
// Renderer: the scene system that draws a scene's 3D content through a
// RenderDevice, once a frame after LateUpdate.
//
// A frame: the scene's main camera (Camera::Main), its light (the first enabled
// Light) and RenderSettings (fog, ambient, sky) make the FrameSetup; then, taken
// from the scene's registry of enabled components (Scene::Enabled, in the order
// they were enabled, then those of each RenderGroup in view, the groups in the order
// they were enabled; that order breaks every tie below), the mesh renderers whose
// world box (the mesh bounds through the world matrix) reaches into the
// camera's view; the others (and every renderer of a group out of view) are culled, and each renderer's IsVisible tells which
// it was (a renderer waiting with a VisibilityListener is told first, when it is
// within a margin of the view, so that what it shows is up to date when looked at):
//   1. opaque meshes (render queue below 3000), grouped by material, mesh,
//      sub-mesh, the renderer's colorAdd and whether the world matrix mirrors: one
//      DrawBatch per group with every instance's world matrix (a non-zero
//      colorAdd is set on the device around it; a batch never mixes mirrored and
//      plain matrices, so the device can set the winding per batch);
//   2. blob shadows: a dark transparent disc under each renderer with
//      castShadows, at the height of its lowest point, all in one batch (a disc
//      is culled on its own: it may show while its renderer is out of view);
//   3. transparent meshes (queue 3000 and above) back to front, neighbours
//      that share material, mesh and sub-mesh drawn together;
//   4. line renderers, then particle systems;
//   5. debug lines handed in with AddDebugLines since the last frame (the
//      physics debug view), then dropped;
//   6. the overlay layers (the UI canvases, then the debug overlay), by order.
// Without a camera the frame is cleared and only the layers are drawn. Every buffer is kept from frame to
// frame: a warm frame allocates nothing.
//
// The renderer belongs to whoever attached it; destroy it (or Detach it) before
// its scene goes.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Camera;
class MeshRenderer;

/// Something drawn in 2D over the 3D view at the end of each frame (the UI, the
/// debug overlay). `viewport` is the frame's (x, y, width, height) in pixels.
class RenderLayer {
public:
    virtual ~RenderLayer() = default;
    virtual void DrawLayer(RenderDevice& device, const glm::ivec4& viewport) = 0;
};

class Renderer final : public SceneSystem {
public:
    Renderer(Scene& scene, std::unique_ptr<RenderDevice> device);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// A renderer drawing `scene` through `device` (a NullDevice when null).
    static std::unique_ptr<Renderer> Attach(Scene& scene, std::unique_ptr<RenderDevice> device = nullptr);
    /// The renderer attached to a scene (the first among its systems), or nullptr.
    static Renderer* Of(const Scene* scene);

    /// Leaves the scene (no more frames); AttachTo joins another.
    void Detach();
    void AttachTo(Scene& scene);
    Scene* GetScene() const { return scene_; }

    RenderDevice& Device() { return *device_; }
    const RenderStats& LastFrameStats() const { return device_->LastFrameStats(); }

    /// Drawn for renderers without a material (white "Lit").
    Material& DefaultMaterial() { return *defaultMaterial_; }
    /// The blob shadows' material ("Shadow": transparent black, offset in depth, faded by fog).
    Material& ShadowMaterial() { return *shadowMaterial_; }
    Material& DefaultLineMaterial() { return *lineMaterial_; }
    Material& DefaultParticleMaterial() { return *particleMaterial_; }
    const Mesh& ShadowMesh() const { return shadowMesh_; }
    bool shadowsEnabled = true;
    /// Blob size relative to the renderer's bounds across X and Z.
    float shadowScale = 1.2f;

    /// Line segments (points in pairs, one colour a point) drawn over the next
    /// frame only, `debugLineWidth` world units wide; a frame without a camera
    /// drops them too.
    void AddDebugLines(const glm::vec3* points, const glm::vec4* colors, size_t count);
    float debugLineWidth = 0.03f;
    size_t PendingDebugLineVertices() const { return debugVertices_.size(); }

    /// Layers are drawn lowest order first (equal orders in the order added); the
    /// layer must stay alive while added.
    void AddLayer(RenderLayer* layer, int order);
    void RemoveLayer(RenderLayer* layer);
    static constexpr int kUiLayerOrder = 0;
    static constexpr int kDebugOverlayOrder = 100;

    /// Draws one frame now (the scene's Render pass calls it).
    void Render() override;

private:
    struct Item {
        std::uint64_t materialId;
        std::uint64_t meshId;
        int subMesh;
        int renderQueue;
        float distance;  // squared, from the camera
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        glm::vec4 colorAdd;  // MeshRenderer::colorAdd
        bool mirrored;       // the model matrix flips the winding (negative determinant)
    };
    void FillSetup(FrameSetup& setup, const Camera* camera) const;
    void CollectItems(const FrameSetup& setup);
    void DrawItems(size_t begin, size_t end);
    void DrawShadows();
    void DrawLines();
    void DrawParticles();
    void DrawDebugLines();
    void DrawLayers(const FrameSetup& setup);

    Scene* scene_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    std::shared_ptr<Material> defaultMaterial_;
    std::shared_ptr<Material> shadowMaterial_;
    std::shared_ptr<Material> lineMaterial_;
    std::shared_ptr<Material> particleMaterial_;
    Mesh shadowMesh_;

    // Per-frame buffers, kept warm.
    std::vector<MeshRenderer*> walk_;  // this frame's enabled mesh renderers
    std::vector<Item> items_;
    std::vector<std::uint32_t> order_;
    std::vector<glm::mat4> matrices_;
    std::vector<glm::mat4> shadowMatrices_;
    std::vector<LineVertex> lineVertices_;
    std::vector<ParticleVertex> particleVertices_;
    std::vector<LineVertex> debugVertices_;
    std::vector<std::pair<int, RenderLayer*>> layers_;
};

}  // namespace engine
