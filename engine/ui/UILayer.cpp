/*
 * Rebuilds one shared vertex and index list from the canvases each frame, then issues a draw call
 * per batch. Fill does the collecting and DrawLayer the drawing. Batches store offsets rather than
 * pointers, because the shared lists may reallocate while they grow.
 */
#include "engine/ui/UILayer.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/text/FontAtlas.h"

namespace engine {

UILayer::UILayer(Renderer& renderer) : renderer_(&renderer)
{
    canvases_.reserve(8);
    graphics_.reserve(256);
    vertices_.reserve(4096);
    indices_.reserve(8192);
    batches_.reserve(32);
    renderer.AddLayer(this, Renderer::kUiLayerOrder);
}

UILayer::~UILayer()
{
    renderer_->RemoveLayer(this);
}

void UILayer::DrawLayer(RenderDevice& device, const glm::ivec4& viewport)
{
    (void)viewport;
    // A text laid out late in the pass may make the glyph atlas grow, which moves
    // the glyphs of texts filled before it: fill again once with the atlas settled.
    const std::uint64_t generation = FontAtlas::Instance().Generation();
    Fill();
    // Fill starts by clearing its lists and the graphic count, so the second run replaces the
    // first instead of adding to it.
    if (FontAtlas::Instance().Generation() != generation) Fill();
    for (const Batch& b : batches_)
        device.DrawUI(vertices_.data() + b.firstVertex, b.vertexCount, indices_.data() + b.firstIndex, b.indexCount,
                      b.texture);
    lastBatches_ = static_cast<int>(batches_.size());
}

void UILayer::Fill()
{
    vertices_.clear();
    indices_.clear();
    for (Batch& b : batches_) b.texture.reset();
    batches_.clear();
    canvases_.clear();
    lastGraphics_ = 0;
    Canvas::CollectRoots(renderer_->GetScene(), canvases_);
    for (Canvas* canvas : canvases_) {
        // Layout comes first, since graphics read their rectangles and node matrices below.
        canvas->UpdateLayout();
        graphics_.clear();
        canvas->CollectGraphics(graphics_);
        for (const CanvasGraphic& e : graphics_) {
            Graphic* g = e.graphic;
            if (g->DrawsNothing()) continue;
            glm::vec4 color = g->DrawColor(e.alpha);
            // Tested before the mesh is filled, so a fully transparent text costs no layout.
            if (color.a <= 0.0f) continue;
            local_.Clear();
            g->OnPopulateMesh(local_, color);
            if (local_.indices.empty()) continue;
            ++lastGraphics_;
            std::shared_ptr<const Texture> texture = g->MainTexture();
            if (!texture) texture = Graphic::WhiteTexture();
            // Only the last batch is compared, which preserves drawing order: textures A, B, A
            // make three batches, not two.
            if (batches_.empty() || batches_.back().texture != texture) {
                Batch b;
                b.texture = texture;
                b.firstVertex = static_cast<std::uint32_t>(vertices_.size());
                b.firstIndex = static_cast<std::uint32_t>(indices_.size());
                batches_.push_back(std::move(b));
            }
            Batch& batch = batches_.back();
            const glm::mat4& m = g->GetNode().LocalToWorldMatrix();
            // Indices count from the batch's first vertex, matching the pointer given to DrawUI.
            // If the batch holds 4 vertices, local index 0 becomes 4, however many vertices
            // earlier batches hold. It must be read before vertexCount grows.
            const std::uint32_t base = batch.vertexCount;
            for (const UIVertex& v : local_.vertices) {
                glm::vec4 p = m * glm::vec4(v.position, 0.0f, 1.0f);
                vertices_.push_back({glm::vec2(p), v.uv, v.color});
            }
            for (std::uint32_t i : local_.indices) indices_.push_back(base + i);
            batch.vertexCount += local_.VertexCount();
            batch.indexCount += static_cast<std::uint32_t>(local_.indices.size());
        }
    }
}

}  // namespace engine
