#pragma once
// NullDevice: the headless device. It draws nothing and makes no GL call, but
// counts draw calls, triangles and instances as a real device would, and keeps
// the last frame's calls for tests.
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class NullDevice final : public RenderDevice {
public:
    enum class CallKind { Batch, Lines, Particles, UI };
    struct Call {
        CallKind kind = CallKind::Batch;
        std::uint64_t meshId = 0;
        int subMesh = 0;
        std::uint64_t materialId = 0;  // 0: no material
        int renderQueue = 0;
        size_t count = 0;               // instances, line vertices, particles or UI indices
        std::uint64_t textureId = 0;    // UI: the texture's id, 0 for none
        glm::vec3 firstPosition{0.0f};  // the first instance's translation
        glm::vec4 colorAdd{0.0f};       // Batch: the SetColorAdd in force
    };

    NullDevice() { calls_.reserve(256); }

    void BeginFrame(const FrameSetup& setup) override;
    void DrawBatch(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* models,
                   size_t count) override;
    void DrawLines(const LineVertex* vertices, size_t count, float width, const Material* material) override;
    void DrawParticles(const ParticleVertex* particles, size_t count, const Material* material) override;
    void DrawUI(const UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                const std::shared_ptr<const Texture>& texture, const glm::ivec4* clip = nullptr) override;
    void SetColorAdd(const glm::vec4& add) override { colorAdd_ = add; }
    void EndFrame() override;

    /// The calls of the frame in progress, or of the last one once it ended.
    const std::vector<Call>& Calls() const { return calls_; }
    const FrameSetup& LastSetup() const { return setup_; }
    std::int64_t FrameCount() const { return frames_; }

private:
    std::vector<Call> calls_;
    FrameSetup setup_;
    std::int64_t frames_ = 0;
    glm::vec4 colorAdd_{0.0f};
};

}  // namespace engine
