/*
 * Draws the engine's meshes, lines, particles and 2D triangles through OpenGL 3.3 core or OpenGL
 * ES 3.0. The constructor builds the shader programs and shared buffers, and a failure there
 * leaves an error that makes the draw calls return at once. A frame runs from BeginFrame, which
 * stores the camera, clears the target and draws the sky, through the draw calls to EndFrame,
 * which publishes the counters. GPU copies of meshes and textures are made on first use, refreshed
 * when the source's version changes, and freed during a periodic sweep in EndFrame. Blend, depth,
 * cull, winding and program state is mirrored on the CPU to skip repeated GL calls, so GL changes
 * made past those mirrors leave them out of date until the next BeginFrame.
 */
#include "engine/render/gl/GLDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <unordered_map>

// The browser's WebGL 2 is OpenGL ES 3.0 with its entry points linked in; on the
// desktop libepoxy finds them in whichever GL the context has.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GLShaderSources.h"

namespace engine {

// The vertex arrays set up in the constructor use these sizes as strides and read fixed float
// counts, so padding or a new member has to stop the build rather than shift the attributes.
static_assert(sizeof(LineVertex) == 7 * sizeof(float), "LineVertex is uploaded as it is");
static_assert(sizeof(ParticleVertex) == 8 * sizeof(float), "ParticleVertex is uploaded as it is");

namespace {

// Frames a mesh copy may stay unused before it is freed (a mesh that went away).
constexpr std::int64_t kMeshIdleFrames = 600;
// Blended materials start at this queue.
constexpr int kTransparentQueue = 3000;

// Property names, built once (no string made on the per-frame path).
const std::string& PropColor()
{
    static const std::string s = "_Color";
    return s;
}
const std::string& PropTint()
{
    static const std::string s = "_TintColor";
    return s;
}
const std::string& PropColorAdd()
{
    static const std::string s = "_ColorAdd";
    return s;
}
const std::string& PropEmission()
{
    static const std::string s = "_EmissionColor";
    return s;
}
const std::string& PropMainTex()
{
    static const std::string s = "_MainTex";
    return s;
}
const std::string& KeywordEmission()
{
    static const std::string s = "_EMISSION";
    return s;
}

// The constructor builds the mesh programs for lit, unlit, shadow and UI drawing. DrawBatch maps
// these kinds onto them, so several kinds may share one program and differ only in blend and depth
// state.
enum class Kind { Lit, Transparent, Unlit, Shadow, Sky, Particles, Lines, UI };

// Matches the name exactly, including case. A name that is not in the list gives Lit with `known`
// false, which lets the caller warn and still draw something.
Kind KindOf(const std::string& shader, bool& known)
{
    known = true;
    if (shader == "Lit") return Kind::Lit;
    if (shader == "Transparent") return Kind::Transparent;
    if (shader == "Unlit") return Kind::Unlit;
    if (shader == "Shadow") return Kind::Shadow;
    if (shader == "Sky") return Kind::Sky;
    if (shader == "Particles") return Kind::Particles;
    if (shader == "Lines") return Kind::Lines;
    if (shader == "UI") return Kind::UI;
    known = false;
    return Kind::Lit;
}

// A linked program with its uniform locations. A location of -1 means the linked program has no
// active uniform of that name. GL ignores writes to -1, so the tests for it elsewhere save work
// rather than prevent errors.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
    GLint color = -1, tint = -1, colorAdd = -1, emission = -1, mainTex = -1;
    GLint sky1 = -1, sky2 = -1, sky3 = -1;
    GLint camRight = -1, camUp = -1, camForward = -1, width = -1;
    // Starts at 0, while BeginFrame raises frameSerial before anything is drawn, so a new program
    // gets its frame uniforms on its first use.
    std::uint64_t frameSet = 0;  // the frame whose uniforms it holds
};

// GPU side of one mesh, keyed by Mesh::Id() in Impl::meshes. `version` is the Mesh::Version() last
// uploaded, and `lastUsed` is the frame index that Evict compares with the idle limit.
struct MeshCopy {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;
    std::uint32_t indexCount = 0;
};

// GPU side of one texture. The weak pointer does not keep the source image alive. Once the last
// owner lets go it expires, and Evict takes that as the sign to delete the GL texture.
struct TextureCopy {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Texture> source;
};

// Returns 0 with the compiler log in `error` on failure, and the shader object is already deleted
// then. On success the caller owns the shader and must delete it.
GLuint Compile(GLenum type, const std::string& source, std::string& error)
{
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Holds the GL objects and the CPU mirrors of GL state. The GL names start at 0, which the
// destructor relies on when construction stopped early.
struct GLDevice::Impl {
    bool gles = false;
    std::string error;
    std::string header;  // "#version" line and precision

    // The order is fixed by the Build calls in the constructor, and DrawBatch picks programs by
    // these indices, so the two must change together.
    Program mesh[4];  // LIT, UNLIT, SHADOW, UI
    Program sky, particles, lines, canvas;
    GLuint canvasVao = 0, canvasVbo = 0, canvasIbo = 0;  // 2D triangles (DrawUI)
    size_t canvasVertexCapacity = 0, canvasIndexCapacity = 0;
    GLuint emptyVao = 0;     // the sky's (a core context draws nothing without one)
    GLuint instanceVbo = 0;  // model matrices of the current batch
    GLuint streamVbo = 0;    // particles and line segments
    GLuint cornerVbo = 0;    // the four corners of a quad (particles, lines)
    GLuint particleVao = 0, lineVao = 0;
    GLuint whiteTexture = 0;
    size_t instanceCapacity = 0, streamCapacity = 0;

    std::unordered_map<std::uint64_t, MeshCopy> meshes;
    std::unordered_map<std::uint64_t, TextureCopy> textures;
    std::set<std::string> warnedShaders;

    // Copy of the setup given to BeginFrame. BeginOverlay replaces its viewport, and ReadBack and
    // the clip rectangle in DrawUI then follow the new one.
    FrameSetup frame;
    glm::mat4 viewProj{1.0f};
    glm::mat4 uiProj{1.0f};
    glm::vec3 camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, -1};
    glm::vec4 colorAdd{0.0f};  // SetColorAdd: added to the materials' "_ColorAdd"
    std::uint64_t frameSerial = 0;
    std::int64_t frameIndex = 0;
    bool inFrame = false;

    bool keepPixels = false;
    std::vector<std::uint8_t> keptPixels;
    int keptWidth = 0, keptHeight = 0;

    // Mirror of the GL state last set by ApplyState. It is true to the context only after that
    // call has run once, which the constructor and BeginFrame both do.
    struct State {
        bool depthTest = true, depthWrite = true, blend = false, offset = false, cull = false;
    } state;
    GLuint currentProgram = 0;
    /// The frame's view mirrors; the front face last set (-1: unknown).
    bool viewMirrored = false;
    int frontFaceCw = -1;
    void SetFrontFace(bool modelMirrored)
    {
        // Two mirrorings cancel out. With a mirrored view, a normal model gives 1 (clockwise) and
        // a mirrored model gives 0 (counter-clockwise).
        const int cw = viewMirrored != modelMirrored ? 1 : 0;
        if (cw == frontFaceCw) return;
        glFrontFace(cw ? GL_CW : GL_CCW);
        frontFaceCw = cw;
    }

    bool Build(Program& p, const char* vs, const char* fs, const char* define);
    void Locate(Program& p);
    void Use(Program& p, bool ui = false);
    void SetState(bool depthTest, bool depthWrite, bool blend, bool offset, bool cull = false);
    void ApplyState(bool depthTest, bool depthWrite, bool blend, bool offset, bool cull = false);
    MeshCopy* Upload(const Mesh& mesh);
    GLuint TextureFor(const Material& material);
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    void SetMaterialColors(const Program& p, const Material& m, bool lit);
    void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
    void ReadBack(std::vector<std::uint8_t>& rgba, int& w, int& h);
    void Evict();
};

// Compiles both stages with the same `define`, so one source pair can yield several variants, and
// links them. Returns false with `error` set. That string is also what Ok() tests, so a single
// failure disables the whole device.
bool GLDevice::Impl::Build(Program& p, const char* vs, const char* fs, const char* define)
{
    std::string defines = define ? std::string("#define ") + define + "\n" : std::string();
    std::string err;
    // The header has to come first, because GLSL allows nothing but comments and white space
    // before #version.
    GLuint v = Compile(GL_VERTEX_SHADER, header + defines + vs, err);
    if (!v) {
        error = Format("vertex shader ({0}): {1}", define ? define : "-", err);
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + defines + fs, err);
    if (!f) {
        glDeleteShader(v);
        error = Format("fragment shader ({0}): {1}", define ? define : "-", err);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // A shader flagged for deletion stays alive while it is attached, so the program keeps both
    // until it is deleted itself.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = Format("program ({0}): {1}", define ? define : "-", log);
        // The id of a program that failed to link stays in `p`, and the destructor deletes it.
        return false;
    }
    Locate(p);
    return true;
}

// Looks up the uniforms once after linking, since string lookups on each draw would be slow. A
// program lacks many of these names and keeps -1 for them.
void GLDevice::Impl::Locate(Program& p)
{
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.cameraPos = at("uCameraPos");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.ambient = at("uAmbient");
    p.fogColor = at("uFogColor");
    p.fog = at("uFog");
    p.color = at("_Color");
    p.tint = at("_TintColor");
    p.colorAdd = at("_ColorAdd");
    p.emission = at("_EmissionColor");
    p.mainTex = at("_MainTex");
    p.sky1 = at("_SkyColor1");
    p.sky2 = at("_SkyColor2");
    p.sky3 = at("_SkyColor3");
    p.camRight = at("uCamRight");
    p.camUp = at("uCamUp");
    p.camForward = at("uCamForward");
    p.width = at("uWidth");
    // glUniform calls act on the program in use, so it has to be bound to point its sampler at
    // texture unit 0. That value stays in the program, and unbinding afterwards matches
    // currentProgram's starting value of 0.
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    glUseProgram(0);
}

// Makes the program current and, on its first use in a frame, uploads the camera, light and fog
// values. Uniform values stay in the program, so later uses in the same frame return early. `ui`
// therefore counts only when the values are uploaded: it selects the pixel projection in place of
// the camera's.
void GLDevice::Impl::Use(Program& p, bool ui)
{
    if (currentProgram != p.id) {
        glUseProgram(p.id);
        currentProgram = p.id;
    }
    if (p.frameSet == frameSerial) return;
    p.frameSet = frameSerial;
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(ui ? uiProj : viewProj));
    if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, glm::value_ptr(frame.cameraPosition));
    if (p.lightDir >= 0) {
        glm::vec3 d = frame.lightDirection;
        // Normalizing a zero vector would divide by zero and hand NaN to the shader, so an unset
        // light points straight down.
        d = glm::dot(d, d) > 0 ? glm::normalize(d) : glm::vec3(0, -1, 0);
        glUniform3fv(p.lightDir, 1, glm::value_ptr(d));
    }
    if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(frame.lightColor));
    if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(frame.ambientColor));
    if (p.fogColor >= 0) glUniform4fv(p.fogColor, 1, glm::value_ptr(frame.fogColor));
    // Packs fog into one vector: x is 1 or 0 for on or off, y the start and z the end distance.
    if (p.fog >= 0) glUniform3f(p.fog, frame.fog ? 1.0f : 0.0f, frame.fogStart, frame.fogEnd);
    if (p.camRight >= 0) glUniform3fv(p.camRight, 1, glm::value_ptr(camRight));
    if (p.camUp >= 0) glUniform3fv(p.camUp, 1, glm::value_ptr(camUp));
    if (p.camForward >= 0) glUniform3fv(p.camForward, 1, glm::value_ptr(camForward));
}

// Sets the GL state without comparing and then records it. Used where the mirror may not match the
// context: after construction and at the start of a frame.
void GLDevice::Impl::ApplyState(bool depthTest, bool depthWrite, bool blend, bool offset, bool cull)
{
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (offset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the surface towards the viewer in depth, so a shadow lying flat on
        // the ground passes the depth test instead of flickering against it.
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    state = State{depthTest, depthWrite, blend, offset, cull};
}

// Sends GL calls only when something differs from the mirror, so runs of batches with equal state
// cost one comparison.
void GLDevice::Impl::SetState(bool depthTest, bool depthWrite, bool blend, bool offset, bool cull)
{
    if (state.depthTest == depthTest && state.depthWrite == depthWrite && state.blend == blend &&
        state.offset == offset && state.cull == cull)
        return;
    ApplyState(depthTest, depthWrite, blend, offset, cull);
}

// Replaces the buffer's contents with `bytes` bytes of `data`, growing it when needed. The buffer
// name stays the same, so vertex arrays that refer to it remain valid. It leaves `buffer` bound to
// GL_ARRAY_BUFFER.
void GLDevice::Impl::Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // At least doubles when it grows. The instance buffer starts at 64 matrices, 4096 bytes: 65
    // matrices need 4160 and raise it to 8192, while 200 need 12800 and get exactly that.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Fresh storage each time (orphaning): the driver need not wait for draws still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Returns the mesh's GPU copy, uploading it when it is new or its version changed. The pointer
// stays valid while other meshes are added, as unordered_map does not move its elements, but not
// past the Evict call in EndFrame. An upload leaves the mesh's vertex array bound.
MeshCopy* GLDevice::Impl::Upload(const Mesh& mesh)
{
    MeshCopy& copy = meshes[mesh.Id()];
    // Marked before the early return, so a mesh that is drawn but never changes is not evicted.
    copy.lastUsed = frameIndex;
    if (copy.vao && copy.version == mesh.Version()) return &copy;

    const size_t n = mesh.VertexCount();
    constexpr size_t kFloats = 12;  // position 3, normal 3, uv 2, colour 4
    std::vector<float> data(n * kFloats);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * kFloats];
        const glm::vec3& p = mesh.positions[i];
        // The optional arrays may be shorter than the positions. Vertices past their end get an
        // upward normal, zero texture coordinates and white.
        glm::vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1);
        const float vals[kFloats] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(v, vals, sizeof vals);
    }
    if (!copy.vao) {
        glGenVertexArrays(1, &copy.vao);
        glGenBuffers(1, &copy.vbo);
        glGenBuffers(1, &copy.ibo);
        glBindVertexArray(copy.vao);
        glBindBuffer(GL_ARRAY_BUFFER, copy.vbo);
        const GLsizei stride = kFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // Attributes 4 to 7 hold the four columns of the model matrix. They read from the shared
        // instance buffer, which DrawBatch refills before drawing, so the mesh's own buffer holds
        // no matrices.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (int col = 0; col < 4; ++col) {
            GLuint loc = static_cast<GLuint>(4 + col);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(col * sizeof(glm::vec4)));
            // A divisor of 1 advances the matrix once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        // The index buffer binding is recorded in the bound vertex array, so this has to follow
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy.ibo);
    } else {
        glBindVertexArray(copy.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, copy.ibo);
    }
    // On the creation path the instance buffer was bound last. Without this bind the vertices
    // would be written into it.
    glBindBuffer(GL_ARRAY_BUFFER, copy.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    copy.version = mesh.Version();
    copy.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    return &copy;
}

// A material without textures is answered before the property lookup. The white texture covers
// both this case and a lookup that yields no usable texture.
GLuint GLDevice::Impl::TextureFor(const Material& material)
{
    if (material.Textures().empty()) return whiteTexture;
    return TextureFor(material.GetTexture(PropMainTex()));
}

// Returns the GL texture for an image, uploading it on first use and again when its version
// changes. A null image, an empty size or too few pixel bytes gives the white texture, which also
// keeps the row copy below within bounds. An upload changes the bound texture and a cache hit does
// not, so callers bind the result themselves.
GLuint GLDevice::Impl::TextureFor(const std::shared_ptr<const Texture>& tex)
{
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
        return whiteTexture;
    auto it = textures.find(tex->Id());
    if (it != textures.end() && it->second.version == tex->Version()) return it->second.id;
    // Only a new image gets a new GL name. A changed one is uploaded into its existing name, so
    // the old contents do not leak.
    if (it == textures.end()) {
        TextureCopy fresh;
        fresh.source = tex;
        glGenTextures(1, &fresh.id);
        it = textures.emplace(tex->Id(), fresh).first;
    }
    TextureCopy& copy = it->second;
    copy.version = tex->Version();
    glBindTexture(GL_TEXTURE_2D, copy.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture rows are stored top first; GL wants the bottom row first.
    const size_t row = static_cast<size_t>(tex->width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<size_t>(tex->height));
    for (int y = 0; y < tex->height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &tex->rgba[static_cast<size_t>(tex->height - 1 - y) * row],
                    row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The minifying filter below reads mipmaps, so they must be rebuilt after each upload or
    // distant surfaces would show old or missing levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return copy.id;
}

// Uploads the material's colours into the program in use, so Use must come first. These are set
// for each batch because materials sharing a program differ.
void GLDevice::Impl::SetMaterialColors(const Program& p, const Material& m, bool lit)
{
    static const glm::vec4 kBlack(0.0f);
    if (p.color >= 0) glUniform4fv(p.color, 1, glm::value_ptr(m.GetColor(PropColor())));
    if (p.tint >= 0) glUniform4fv(p.tint, 1, glm::value_ptr(m.GetColor(PropTint())));
    if (p.colorAdd >= 0) {
        // The material's own value and the one from SetColorAdd are summed. A material without the
        // property counts as zero.
        glm::vec4 add = (m.HasProperty(PropColorAdd()) ? m.GetColor(PropColorAdd()) : kBlack) + colorAdd;
        glUniform4fv(p.colorAdd, 1, glm::value_ptr(add));
    }
    if (p.emission >= 0) {
        // Emission needs the lit program, the keyword and the property together. Black is uploaded
        // otherwise, since the uniform would keep the previous material's glow.
        glm::vec4 e = lit && m.IsKeywordEnabled(KeywordEmission()) && m.HasProperty(PropEmission())
                          ? m.GetColor(PropEmission())
                          : kBlack;
        glUniform4fv(p.emission, 1, glm::value_ptr(e));
    }
}

// Reads the current viewport area of the framebuffer as RGBA8, top row first. GL returns the
// bottom row first, so rows are swapped: with a height of 3, output row 0 comes from raw row 2.
void GLDevice::Impl::ReadBack(std::vector<std::uint8_t>& rgba, int& w, int& h)
{
    w = frame.viewport.z;
    h = frame.viewport.w;
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * static_cast<size_t>(h));
    if (w <= 0 || h <= 0) return;
    std::vector<std::uint8_t> raw(rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(frame.viewport.x, frame.viewport.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window's alpha is not the picture's
}

// Frees meshes by idle time and textures by the death of their source. EndFrame calls it every 120
// frames, so a mesh can outlive the limit: one last drawn in frame 10 is kept at frame 600 (590
// idle) and freed at frame 720 (710 idle).
void GLDevice::Impl::Evict()
{
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameIndex - it->second.lastUsed > kMeshIdleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Needs a current GL context. It stops at the first program that does not build, logs the reason
// and leaves the remaining objects at 0; Ok() then stays false for the device's lifetime.
GLDevice::GLDevice() : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
#ifdef __EMSCRIPTEN__
    d.gles = true;
#else
    d.gles = !epoxy_is_desktop_gl();
#endif
    // ES fragment shaders have no default precision for floats, so the ES header has to declare
    // one. Desktop GLSL needs none.
    d.header = d.gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    bool ok = d.Build(d.mesh[0], glsl::kMeshVs, glsl::kMeshFs, "LIT") &&
              d.Build(d.mesh[1], glsl::kMeshVs, glsl::kMeshFs, "UNLIT") &&
              d.Build(d.mesh[2], glsl::kMeshVs, glsl::kMeshFs, "SHADOW") &&
              d.Build(d.mesh[3], glsl::kMeshVs, glsl::kMeshFs, "UI") &&
              d.Build(d.sky, glsl::kSkyVs, glsl::kSkyFs, nullptr) &&
              d.Build(d.particles, glsl::kParticlesVs, glsl::kParticlesFs, nullptr) &&
              d.Build(d.lines, glsl::kLinesVs, glsl::kLinesFs, nullptr) &&
              d.Build(d.canvas, glsl::kCanvasVs, glsl::kCanvasFs, nullptr);
    if (!ok) {
        Log::Error("GL device: {0}", d.error);
        return;
    }

    glGenVertexArrays(1, &d.emptyVao);
    glGenBuffers(1, &d.instanceVbo);
    glGenBuffers(1, &d.streamVbo);
    glGenBuffers(1, &d.cornerVbo);
    d.instanceCapacity = 64 * sizeof(glm::mat4);
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity), nullptr, GL_STREAM_DRAW);
    d.streamCapacity = 1024 * sizeof(ParticleVertex);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.streamCapacity), nullptr, GL_STREAM_DRAW);

    // Corners as triangle strips: particles around the centre, lines along the segment.
    const float corners[16] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f,   // particle quad
                               0.0f,  -1.0f, 1.0f, -1.0f, 0.0f,  1.0f, 1.0f, 1.0f};  // line ribbon
    glBindBuffer(GL_ARRAY_BUFFER, d.cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &d.particleVao);
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.cornerVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), reinterpret_cast<void*>(0));
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
    // One ParticleVertex per instance: the quad's four corners repeat while the particle's data
    // stands still.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &d.lineVao);
    glBindVertexArray(d.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.cornerVbo);
    glEnableVertexAttribArray(0);
    // Skips the particle quad's eight floats to reach the line ribbon's corners in the same
    // buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    // One instance is a whole segment, two LineVertex back to back. At 28 bytes each the stride is
    // 56, and attributes 1 to 4 are the start's position and colour, then the end's.
    const GLsizei seg = 2 * sizeof(LineVertex);
    const size_t lv = sizeof(LineVertex);
    const size_t offsets[4] = {0, offsetof(LineVertex, color), lv, lv + offsetof(LineVertex, color)};
    const GLint sizes[4] = {3, 4, 3, 4};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a + 1);
        glVertexAttribPointer(a + 1, sizes[a], GL_FLOAT, GL_FALSE, seg, reinterpret_cast<void*>(offsets[a]));
        glVertexAttribDivisor(a + 1, 1);
    }

    glGenVertexArrays(1, &d.canvasVao);
    glGenBuffers(1, &d.canvasVbo);
    glGenBuffers(1, &d.canvasIbo);
    glBindVertexArray(d.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // Colour arrives as four bytes and is normalized, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. This texture has none, and with that filter
    // it would count as incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Alpha uses a source factor of one so that coverage adds up: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With less-or-equal, a surface drawn again at the same depth still shows. The default, less,
    // would reject it.
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    d.ApplyState(true, true, false, false);
}

// The context has to be current still, because the GL names are deleted here. Names left at 0 by a
// failed construction are skipped.
GLDevice::~GLDevice()
{
    Impl& d = *impl_;
    for (auto& [id, m] : d.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : d.textures) glDeleteTextures(1, &t.id);
    for (Program* p : {&d.mesh[0], &d.mesh[1], &d.mesh[2], &d.mesh[3], &d.sky, &d.particles, &d.lines, &d.canvas})
        if (p->id) glDeleteProgram(p->id);
    for (GLuint vao : {d.emptyVao, d.particleVao, d.lineVao, d.canvasVao})
        if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint buffer : {d.instanceVbo, d.streamVbo, d.cornerVbo, d.canvasVbo, d.canvasIbo})
        if (buffer) glDeleteBuffers(1, &buffer);
    if (d.whiteTexture) glDeleteTextures(1, &d.whiteTexture);
}

bool GLDevice::Ok() const
{
    return impl_->error.empty();
}
const std::string& GLDevice::Error() const
{
    return impl_->error;
}
bool GLDevice::IsGles() const
{
    return impl_->gles;
}
// glGetString returns null when it fails, for instance without a context, and an empty string is
// returned then.
std::string GLDevice::VersionString() const
{
    const GLubyte* v = glGetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "";
}
size_t GLDevice::CachedMeshCount() const
{
    return impl_->meshes.size();
}
size_t GLDevice::CachedTextureCount() const
{
    return impl_->textures.size();
}
// When on, EndFrame stores a copy of the picture and ReadPixels hands that out. It costs a full
// readback per frame, which stalls the CPU until the GPU has finished drawing.
void GLDevice::SetKeepFramePixels(bool keep)
{
    impl_->keepPixels = keep;
}

// Starts a frame: resets the counters and the added colour, derives the matrices and camera axes,
// brings GL back in line with the state mirrors, clears, and draws the sky. The CPU side is set up
// even when the device failed, so EndFrame can still close the frame.
void GLDevice::BeginFrame(const FrameSetup& setup)
{
    Impl& d = *impl_;
    current_ = RenderStats{};
    d.frame = setup;
    d.colorAdd = glm::vec4(0.0f);
    d.inFrame = true;
    // Marks the uniforms in all programs as stale, so Use uploads this frame's values again.
    ++d.frameSerial;
    ++d.frameIndex;
    d.viewProj = setup.projection * setup.view;
    // Maps pixels to clip space with the origin at the bottom left: x = 0 goes to -1 and x = width
    // to 1. Raising the size to at least 1 avoids a division by zero for an empty viewport.
    d.uiProj = glm::ortho(0.0f, static_cast<float>(std::max(setup.viewport.z, 1)), 0.0f,
                          static_cast<float>(std::max(setup.viewport.w, 1)), -1.0f, 1.0f);
    // The rows of a view matrix's rotation part are the camera's axes in world space. glm indexes
    // by column first, so view[0][0], view[1][0], view[2][0] is the first row. The third row
    // points backwards, hence the minus for forward.
    d.camRight = glm::vec3(setup.view[0][0], setup.view[1][0], setup.view[2][0]);
    d.camUp = glm::vec3(setup.view[0][1], setup.view[1][1], setup.view[2][1]);
    d.camForward = -glm::vec3(setup.view[0][2], setup.view[1][2], setup.view[2][2]);
    if (!Ok()) return;

    glViewport(setup.viewport.x, setup.viewport.y, setup.viewport.z, setup.viewport.w);
    // A view that mirrors (a left-handed camera: +X right, +Y up, looking down +Z)
    // turns counter-clockwise front faces clockwise on screen.
    d.viewMirrored = glm::determinant(glm::mat3(setup.view)) < 0.0f;
    // Forgets the last front face, so the next call sets it even if the value is equal.
    d.frontFaceCw = -1;
    d.SetFrontFace(false);
    d.ApplyState(true, true, false, false);  // depth writes on, or the clear would skip depth
    glClearColor(setup.clearColor.r, setup.clearColor.g, setup.clearColor.b, setup.clearColor.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both the mirror and GL go back to no program, so the next Use binds for certain even if
    // other code changed it in between.
    d.currentProgram = 0;
    glUseProgram(0);

    if (setup.sky) {
        const Material& sky = *setup.sky;
        d.Use(d.sky);
        static const std::string k1 = "_SkyColor1", k2 = "_SkyColor2", k3 = "_SkyColor3";
        glUniform4fv(d.sky.sky1, 1, glm::value_ptr(sky.GetColor(k1)));
        glUniform4fv(d.sky.sky2, 1, glm::value_ptr(sky.GetColor(k2)));
        glUniform4fv(d.sky.sky3, 1, glm::value_ptr(sky.GetColor(k3)));
        // With depth test and depth writes off, the sky covers the background but leaves the
        // cleared depth in place, so whatever is drawn later lands in front of it.
        d.SetState(false, false, false, false);
        glBindVertexArray(d.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);  // the sky is part of the clear: not counted
    }
}

// Draws one sub-mesh `count` times, once per model matrix, in a single instanced call. Bad input
// (no matrices, an empty mesh, a sub-mesh index out of range) draws nothing and leaves the
// counters alone.
void GLDevice::DrawBatch(const Mesh& mesh, int subMesh, const Material& material, const glm::mat4* models, size_t count)
{
    Impl& d = *impl_;
    if (!Ok() || !models || count == 0 || mesh.indices.empty() || mesh.positions.empty()) return;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= mesh.SubMeshCount()) return;
    SubMesh sm = mesh.GetSubMesh(static_cast<size_t>(subMesh));
    if (sm.indexCount == 0) return;

    bool known = true;
    Kind kind = KindOf(material.shader, known);
    // insert reports true only the first time a name is added, so an unknown shader is logged once
    // and not on each draw.
    if (!known && d.warnedShaders.insert(material.shader).second)
        Log::Warning("GL device: unknown shader '{0}', drawn as Lit", material.shader);
    // These shaders need vertex layouts or uniforms that a mesh batch does not supply, so a mesh
    // using one is drawn with the unlit program.
    if (kind == Kind::Sky || kind == Kind::Particles || kind == Kind::Lines) kind = Kind::Unlit;

    Program* p = nullptr;
    // Lit and unlit materials blend when their queue is 3000 or more. The transparent, shadow and
    // UI kinds blend whatever their queue.
    bool blend = material.renderQueue >= kTransparentQueue;
    bool offset = false, depthTest = true;
    switch (kind) {
        case Kind::Lit:
            p = &d.mesh[0];
            break;
        case Kind::Transparent:
            p = &d.mesh[0];
            blend = true;
            break;
        case Kind::Shadow:
            p = &d.mesh[2];
            blend = true;
            offset = true;
            break;
        case Kind::UI:
            p = &d.mesh[3];
            blend = true;
            depthTest = false;
            break;
        default:
            p = &d.mesh[1];
            break;
    }

    MeshCopy* copy = d.Upload(mesh);
    GLuint tex = d.TextureFor(material);
    d.Use(*p, kind == Kind::UI);
    // Lit and Transparent share the lit program, so comparing the program covers both.
    d.SetMaterialColors(*p, material, p == &d.mesh[0]);
    // A mirrored model matrix (a negative scale) reverses the winding of what it
    // draws: turn the front face for a batch of mirrored models only, and draw a
    // batch that mixes both without culling (the renderer keeps them apart).
    size_t mirrored = 0;
    for (size_t i = 0; i < count; ++i)
        if (glm::determinant(glm::mat3(models[i])) < 0.0f) ++mirrored;
    const bool allMirrored = mirrored == count;
    d.SetFrontFace(allMirrored);
    // Blended surfaces test depth but do not write it, so they do not hide one another. Culling
    // stays on if no model or every model is mirrored; with 1 of 3 mirrored it goes off, as one
    // front face cannot suit both.
    d.SetState(depthTest, !blend, blend, offset, kind != Kind::UI && (mirrored == 0 || allMirrored));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);

    d.Stream(d.instanceVbo, d.instanceCapacity, models, count * sizeof(glm::mat4));
    glBindVertexArray(copy->vao);
    // Clamps the range to the uploaded indices, so the GPU cannot read past the buffer. With 36
    // indices, a sub-mesh starting at 30 with a count of 12 draws 6.
    std::uint32_t start = std::min(sm.indexStart, copy->indexCount);
    std::uint32_t n = std::min(sm.indexCount, copy->indexCount - start);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(start) * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(count));
    current_.drawCalls += 1;
    current_.triangles += static_cast<std::int64_t>(n / 3) * static_cast<std::int64_t>(count);
    current_.instances += static_cast<int>(count);
}

// Applies to the mesh batches that follow, until it is changed or BeginFrame sets it back to zero.
void GLDevice::SetColorAdd(const glm::vec4& add)
{
    impl_->colorAdd = add;
}

// Takes vertices in pairs, each pair a separate segment. An odd last vertex is ignored: 5 vertices
// give 2 segments. Each segment is one instance of a four-corner strip, which counts as 2
// triangles.
void GLDevice::DrawLines(const LineVertex* vertices, size_t count, float width, const Material* material)
{
    Impl& d = *impl_;
    const size_t segments = count / 2;
    if (!Ok() || !vertices || segments == 0) return;
    d.Use(d.lines);
    static const glm::vec4 kWhite(1.0f);
    glm::vec4 c = material ? material->GetColor(PropColor()) : kWhite;
    glUniform4fv(d.lines.color, 1, glm::value_ptr(c));
    glUniform1f(d.lines.width, width);
    d.SetState(true, true, true, false);
    d.Stream(d.streamVbo, d.streamCapacity, vertices, segments * 2 * sizeof(LineVertex));
    glBindVertexArray(d.lineVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(segments));
    current_.drawCalls += 1;
    current_.triangles += static_cast<std::int64_t>(segments) * 2;
}

// Draws one quad per particle as an instance of the corner strip. Particles are hidden by nearer
// solid surfaces but write no depth, so they do not cut holes in each other. Without a material,
// the colours and the texture are white.
void GLDevice::DrawParticles(const ParticleVertex* particles, size_t count, const Material* material)
{
    Impl& d = *impl_;
    if (!Ok() || !particles || count == 0) return;
    d.Use(d.particles);
    static const glm::vec4 kWhite(1.0f);
    glUniform4fv(d.particles.color, 1, glm::value_ptr(material ? material->GetColor(PropColor()) : kWhite));
    glUniform4fv(d.particles.tint, 1, glm::value_ptr(material ? material->GetColor(PropTint()) : kWhite));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, material ? d.TextureFor(*material) : d.whiteTexture);
    d.SetState(true, false, true, false);
    d.Stream(d.streamVbo, d.streamCapacity, particles, count * sizeof(ParticleVertex));
    glBindVertexArray(d.particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    current_.drawCalls += 1;
    current_.triangles += static_cast<std::int64_t>(count) * 2;
    current_.instances += static_cast<int>(count);
}

// Switches 2D drawing to another viewport and rebuilds its pixel projection. Call it after
// BeginFrame, which would overwrite both.
void GLDevice::BeginOverlay(const glm::ivec4& viewport)
{
    Impl& d = *impl_;
    d.frame.viewport = viewport;
    d.uiProj = glm::ortho(0.0f, static_cast<float>(std::max(viewport.z, 1)), 0.0f,
                          static_cast<float>(std::max(viewport.w, 1)), -1.0f, 1.0f);
    // 0 never equals the serial of a running frame, so the next DrawUI uploads the new projection
    // even if the canvas program was already used in this frame.
    d.canvas.frameSet = 0;  // its projection changed
    if (Ok()) glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
}

// Draws indexed 2D triangles in pixel coordinates, in call order and without depth, so later calls
// cover earlier ones. `clip` is x, y, width and height relative to the viewport's lower left
// corner; null means no clipping.
void GLDevice::DrawUI(const UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                      const std::shared_ptr<const Texture>& texture, const glm::ivec4* clip)
{
    Impl& d = *impl_;
    if (!Ok() || !vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    d.Use(d.canvas, true);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.TextureFor(texture));
    d.SetState(false, false, true, false, false);
    glBindVertexArray(d.canvasVao);
    d.Stream(d.canvasVbo, d.canvasVertexCapacity, vertices, vertexCount * sizeof(UIVertex));
    // The element buffer is part of the vertex array's state: stream it while bound.
    const size_t indexBytes = indexCount * sizeof(std::uint32_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.canvasIbo);
    // Grows like Stream, starting from 0, so the first call allocates just what it needs.
    if (indexBytes > d.canvasIndexCapacity) d.canvasIndexCapacity = std::max(indexBytes, d.canvasIndexCapacity * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.canvasIndexCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor boxes use window coordinates, so the viewport's origin is added: a viewport at x
        // = 100 and a clip at x = 20 give 120. GL rejects negative sizes, so they become 0, which
        // hides everything.
        glScissor(d.frame.viewport.x + clip->x, d.frame.viewport.y + clip->y, std::max(clip->z, 0),
                  std::max(clip->w, 0));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
    // Must not stay on, because the scissor box also limits glClear and the next frame would be
    // cleared only in part.
    if (clip) glDisable(GL_SCISSOR_TEST);
    current_.drawCalls += 1;
    current_.triangles += static_cast<std::int64_t>(indexCount / 3);
}

// Publishes the frame's counters and, for a frame that was begun, resets the state, stores the
// pixels if asked and runs the periodic eviction. A second call without BeginFrame does none of
// the GL work.
void GLDevice::EndFrame()
{
    Impl& d = *impl_;
    last_ = current_;
    if (!d.inFrame) return;
    d.inFrame = false;
    if (!Ok()) return;
    glBindVertexArray(0);
    d.SetState(true, true, false, false);
    // Read before the frame is presented, since the back buffer's contents are undefined after a
    // swap.
    if (d.keepPixels) d.ReadBack(d.keptPixels, d.keptWidth, d.keptHeight);
    if (d.frameIndex % 120 == 0) d.Evict();
}

// Gives the picture stored by the last EndFrame when pixels are kept, otherwise reads the
// framebuffer as it is now. Returns false when the device failed or the viewport is empty.
bool GLDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    Impl& d = *impl_;
    if (!Ok()) return false;
    if (d.keepPixels && !d.keptPixels.empty()) {
        rgba = d.keptPixels;
        width = d.keptWidth;
        height = d.keptHeight;
        return true;
    }
    d.ReadBack(rgba, width, height);
    return width > 0 && height > 0;
}

}  // namespace engine
