#pragma once
// GLDevice: the render device on OpenGL ES 3.0 or OpenGL 3.3 core (the context is
// the platform's business; it must be current when the device is made and used).
//
// Programs by Material::shader: "Lit", "Transparent" (blended Lit), "Unlit",
// "Shadow" (blended Unlit whose alpha fades in the fog: blob shadows), "Sky"
// (three-colour screen gradient drawn first from FrameSetup::sky), "Particles"
// (camera-facing quads), "Lines" (segments as camera-facing ribbons, width in
// world units), "UI" (2D: positions in pixels of the viewport, origin at its
// bottom left, no depth test). An unknown shader name draws as "Lit". DrawUI has a
// program of its own: 2D vertices with RGBA8 colours, indexed, blended.
//
// Materials with renderQueue ≥ 3000 are blended and write no depth. Instances go to
// the GPU in one stream buffer (a model matrix each, attribute divisor 1). GPU
// copies of meshes are keyed by Mesh::Id() and uploaded again when Mesh::Version()
// changes; a copy unused for a while is freed. Textures are keyed by Texture::Id()
// and freed once the texture is gone.
//
// Meshes are drawn one-sided (back faces culled), counter-clockwise faces in front;
// under a mirroring view (a left-handed camera) the device flips the winding so
// the same faces stay in front. A mirroring model matrix is not looked at.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class GLDevice final : public RenderDevice {
public:
    /// Compiles the programs on the current context. Check Ok() afterwards.
    GLDevice();
    ~GLDevice() override;
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    /// False when a program failed to build (the reason is in Error() and the log).
    bool Ok() const;
    const std::string& Error() const;
    /// True on an OpenGL ES context.
    bool IsGles() const;
    /// "OpenGL ES 3.2 Mesa ..." as the driver names itself.
    std::string VersionString() const;

    void BeginFrame(const FrameSetup& setup) override;
    void DrawBatch(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* models,
                   size_t count) override;
    void DrawLines(const LineVertex* vertices, size_t count, float width, const Material* material) override;
    void DrawParticles(const ParticleVertex* particles, size_t count, const Material* material) override;
    void BeginOverlay(const glm::ivec4& viewport) override;
    void DrawUI(const UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                const std::shared_ptr<const Texture>& texture, const glm::ivec4* clip = nullptr) override;
    void SetColorAdd(const glm::vec4& add) override;
    void EndFrame() override;

    /// Keep a copy of each finished frame's pixels (for screenshots, read back after
    /// the frame was presented). Off by default: it costs a read-back per frame.
    void SetKeepFramePixels(bool keep);
    /// The kept pixels of the last frame when SetKeepFramePixels is on, else the
    /// back buffer as it is now (call before presenting). RGBA8, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    /// GPU copies held now (tests and the debug overlay).
    size_t CachedMeshCount() const;
    size_t CachedTextureCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
