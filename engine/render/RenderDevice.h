#pragma once
// RenderDevice: what the renderer asks of a graphics back end. The GL device draws
// with OpenGL ES 3.0 / GL 3.3 core; the null device (headless) records counts and
// draws nothing. A port adds a device; callers do not change.
//
// A frame: BeginFrame (camera, light, fog, sky) → DrawBatch / DrawLines /
// DrawParticles any number of times → DrawUI (2D over the 3D view) → EndFrame.
// One DrawBatch is one draw call: every instance shares the mesh, the sub-mesh and
// the material.
//
// Conventions the renderer keeps:
//   - `view` maps the world to GL eye space (looking down -Z). Since the camera
//     shows its node's right (+X) on the right, the view mirrors the world
//     (determinant < 0): meshes wound counter-clockwise seen from outside show
//     clockwise on screen. Draw with glFrontFace(GL_CW) when culling back faces
//     (and a model matrix with negative determinant flips that once more).
//   - Calls come in drawing order: opaque batches, the blob-shadow batch,
//     transparent batches (render queue ≥ 3000, blended, depth test on, no depth
//     write) back to front, lines, particles.
//   - Mesh colours, when present, multiply the material colour (the blob shadow
//     fades to alpha 0 at its rim that way).
//   - A batch may hold any number of instances; a device with a limit splits it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;
class Material;
class Texture;

struct FrameSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::ivec4 viewport{0, 0, 540, 960};  // x, y, width, height in pixels
    glm::vec4 clearColor{0.2f, 0.3f, 0.4f, 1.0f};
    glm::vec3 lightDirection{0.3f, -1.0f, 0.4f};  // world direction the light travels
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambientColor{0.35f};
    bool fog = true;
    glm::vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStart = 20.0f;
    float fogEnd = 80.0f;
    const Material* sky = nullptr;  // gradient sky drawn behind everything, or none
};

struct LineVertex {
    glm::vec3 position;
    glm::vec4 color;
};

struct ParticleVertex {
    glm::vec3 position;
    float size;
    glm::vec4 color;
};

/// A 2D vertex: position in pixels of the viewport (origin at its bottom left, y
/// up), uv in the texture (v = 0 at the texture's top row), colour RGBA8
/// multiplying the texture.
struct UIVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::u8vec4 color;
};

struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int instances = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void BeginFrame(const FrameSetup& setup) = 0;
    /// One draw call: `count` instances of one sub-mesh with one material.
    virtual void DrawBatch(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* models,
                           size_t count) = 0;
    /// A colour added to the material's "_ColorAdd" by the batches that follow, until
    /// set again (a renderer's hit flash, Renderer sets it back to zero after each
    /// such batch). BeginFrame starts every frame at zero.
    virtual void SetColorAdd(const glm::vec4& add) { (void)add; }
    /// Line segments: vertices in pairs, `width` in world units.
    virtual void DrawLines(const LineVertex* vertices, size_t count, float width, const Material* material) = 0;
    /// Camera-facing particles.
    virtual void DrawParticles(const ParticleVertex* particles, size_t count, const Material* material) = 0;
    /// From here to EndFrame, 2D drawing covers `viewport` (the whole screen, where the
    /// 3D view may cover only the camera's part of it).
    virtual void BeginOverlay(const glm::ivec4& viewport) { (void)viewport; }
    /// Indexed 2D triangles over everything drawn so far: blended, no depth, no
    /// culling. `texture` null draws the colours alone. `clip` (x, y, width, height in
    /// viewport pixels from the bottom left) limits the pixels touched when set.
    virtual void DrawUI(const UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                        const std::shared_ptr<const Texture>& texture, const glm::ivec4* clip = nullptr) = 0;
    virtual void EndFrame() = 0;
    /// The last frame's pixels, RGBA8, top row first; false when the device has none.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
    {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    /// Counts of the last finished frame.
    const RenderStats& LastFrameStats() const { return last_; }

protected:
    RenderStats current_;
    RenderStats last_;
};

}  // namespace engine
