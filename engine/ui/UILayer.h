#pragma once
// UILayer: draws the scene's canvases over its 3D view, as one of the renderer's
// layers. Each frame, for every enabled root canvas from the lowest sortingOrder
// up: the canvas lays itself out, then every graphic on it fills its triangles,
// which are moved to screen pixels and gathered into batches; consecutive
// graphics with the same texture share one draw call (text and plain images share
// the glyph atlas, so a typical screen draws in a few calls). Buffers are kept
// from frame to frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class UILayer final : public RenderLayer {
public:
    /// Joins `renderer`'s layers (at Renderer::kUiLayerOrder) until destroyed.
    explicit UILayer(Renderer& renderer);
    ~UILayer() override;
    UILayer(const UILayer&) = delete;
    UILayer& operator=(const UILayer&) = delete;

    void DrawLayer(RenderDevice& device, const glm::ivec4& viewport) override;

    /// Counts of the last frame drawn.
    int LastBatchCount() const { return lastBatches_; }
    int LastGraphicCount() const { return lastGraphics_; }

private:
    struct Batch {
        std::shared_ptr<const Texture> texture;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;
    };
    void Fill();
    Renderer* renderer_;
    std::vector<Canvas*> canvases_;
    std::vector<CanvasGraphic> graphics_;
    VertexHelper local_;
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Batch> batches_;
    int lastBatches_ = 0;
    int lastGraphics_ = 0;
};

}  // namespace engine
