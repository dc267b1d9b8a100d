/*
 * Records draw calls instead of drawing them. BeginFrame resets the running counts and the call
 * list, each accepted draw adds to both, and EndFrame publishes the counts. Draws with nothing to
 * show are dropped without being counted. The call list survives EndFrame, so it can be read until
 * the next BeginFrame.
 */
#include "engine/render/NullDevice.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

void NullDevice::BeginFrame(const FrameSetup& setup)
{
    setup_ = setup;
    // A tint left set by the previous frame must not carry over into this one's batches.
    colorAdd_ = glm::vec4(0.0f);
    current_ = RenderStats{};
    // Clearing a vector keeps its capacity, so later frames reuse the storage.
    calls_.clear();
}

void NullDevice::DrawBatch(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* models,
                           size_t count)
{
    if (count == 0 || subMesh < 0 || static_cast<size_t>(subMesh) >= mesh.SubMeshCount()) return;
    ++current_.drawCalls;
    current_.instances += static_cast<int>(count);
    // Indices to triangles, times instances: a 36-index sub-mesh drawn 10 times adds 12 × 10 =
    // 120.
    current_.triangles += static_cast<std::int64_t>(mesh.GetSubMesh(static_cast<size_t>(subMesh)).indexCount / 3) *
                          static_cast<std::int64_t>(count);
    Call c;
    c.kind = CallKind::Batch;
    c.meshId = mesh.Id();
    c.subMesh = subMesh;
    c.materialId = material.Id();
    c.renderQueue = material.renderQueue;
    c.count = count;
    // Column 3 of a model matrix is its translation; the count check above guarantees a first
    // matrix.
    c.firstPosition = glm::vec3(models[0][3]);
    c.colorAdd = colorAdd_;
    calls_.push_back(c);
}

void NullDevice::DrawLines(const LineVertex* vertices, size_t count, float width, const Material* material)
{
    (void)width;
    if (count < 2) return;
    ++current_.drawCalls;
    // Vertices pair up into segments, and an odd last one adds nothing: 5 vertices give 2
    // segments, 4 triangles, though the recorded count stays 5.
    current_.triangles += static_cast<std::int64_t>(count / 2) * 2;  // a quad per segment
    Call c;
    c.kind = CallKind::Lines;
    c.materialId = material ? material->Id() : 0;
    c.renderQueue = material ? material->renderQueue : 0;
    c.count = count;
    c.firstPosition = vertices[0].position;
    calls_.push_back(c);
}

void NullDevice::DrawParticles(const ParticleVertex* particles, size_t count, const Material* material)
{
    if (count == 0) return;
    ++current_.drawCalls;
    // Two triangles per particle, as each is a quad.
    current_.triangles += static_cast<std::int64_t>(count) * 2;
    current_.instances += static_cast<int>(count);
    Call c;
    c.kind = CallKind::Particles;
    c.materialId = material ? material->Id() : 0;
    c.renderQueue = material ? material->renderQueue : 0;
    c.count = count;
    c.firstPosition = particles[0].position;
    calls_.push_back(c);
}

void NullDevice::DrawUI(const UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                        const std::shared_ptr<const Texture>& texture, const glm::ivec4* clip)
{
    (void)clip;
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    ++current_.drawCalls;
    current_.triangles += static_cast<std::int64_t>(indexCount / 3);
    Call c;
    c.kind = CallKind::UI;
    c.count = indexCount;
    c.textureId = texture ? texture->Id() : 0;
    c.firstPosition = glm::vec3(vertices[0].position, 0.0f);
    calls_.push_back(c);
}

void NullDevice::EndFrame()
{
    // Copied only once the frame is complete, so last_ never holds a partly counted frame.
    last_ = current_;
    ++frames_;
}

}  // namespace engine
