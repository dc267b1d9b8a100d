// GLDevice in a real (hidden) window: a test scene read back from the screen, the
// shaders' colour terms, instancing counts and the GPU copy of an edited mesh.
// Needs a display: `make test` runs the tests under Xvfb when there is none.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "../../platform/sdl/TestWindow.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"

namespace engine_test {
namespace {

// Ints rather than bytes, so that channel differences can go negative in the comparisons below.
struct Rgb {
    int r, g, b;
};

// Run on both contexts the game may get: OpenGL ES 3.0 (param true) and OpenGL 3.3 core.
class GLDeviceTest : public ::testing::TestWithParam<bool> {
protected:
    // Gives each test a fresh device on the window from TestWindow and records the drawable size
    // the pixel helpers depend on. A skip or a failed assertion here keeps the test body from
    // running, so the bodies may use device_ without checking it.
    void SetUp() override
    {
        std::string why;
        window_ = TestWindow(GetParam(), &why);
        if (!window_) GTEST_SKIP() << why;
        // The window may come with another context than the one asked for; running on would test
        // the same context twice under two names.
        if (window_->IsGles() != GetParam()) GTEST_SKIP() << "the driver offers no OpenGL ES 3 context";
        device_ = std::make_unique<engine::GLDevice>();
        ASSERT_TRUE(device_->Ok()) << device_->Error();
        window_->DrawableSize(width_, height_);
        engine::Screen::SetSize(width_, height_);  // other tests may have set another size
    }

    // Also runs after a skip, or after a test that moved the device away; resetting an empty
    // pointer does nothing.
    void TearDown() override { device_.reset(); }

    // A frame covering the whole window, with a 60 degree vertical field of view. Light, fog, sky
    // and clear colour are left at their defaults for the caller to set before BeginFrame.
    engine::FrameSetup Setup(const glm::vec3& eye, const glm::vec3& target) const
    {
        engine::FrameSetup s;
        s.viewport = {0, 0, width_, height_};
        s.view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
        s.projection = glm::perspective(glm::radians(60.0f), float(width_) / float(height_), 0.1f, 2000.0f);
        s.cameraPosition = eye;
        return s;
    }

    // Reads the last frame back and checks its size against the window, since At() computes
    // offsets from width_. These are EXPECTs because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::vector<std::uint8_t> Read()
    {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(device_->ReadPixels(px, w, h));
        EXPECT_EQ(w, width_);
        EXPECT_EQ(h, height_);
        return px;
    }

    Rgb At(const std::vector<std::uint8_t>& px, int x, int y) const  // y from the top
    {
        // Four bytes per pixel, rows stored from the top: in a window 640 wide, (0, 1) starts at
        // byte 2560. There is no bounds check, so x and y must lie inside the window.
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    /// Screen row (from the top) of a world point.
    int RowOf(const engine::FrameSetup& s, const glm::vec3& p) const
    {
        // Dividing by w gives -1 to 1 across the view. Rows count downwards, hence 1 - y: the top
        // edge (1) becomes row 0 and the middle (0) becomes height_ / 2. The point must lie in
        // front of the eye, where w is positive.
        glm::vec4 c = s.projection * s.view * glm::vec4(p, 1.0f);
        return static_cast<int>(std::lround((1.0f - c.y / c.w) * 0.5f * static_cast<float>(height_)));
    }
    int ColumnOf(const engine::FrameSetup& s, const glm::vec3& p) const
    {
        // As in RowOf, but without the flip: -1 is column 0 and 0 is the middle column.
        glm::vec4 c = s.projection * s.view * glm::vec4(p, 1.0f);
        return static_cast<int>(std::lround((1.0f + c.x / c.w) * 0.5f * static_cast<float>(width_)));
    }

    // Not owned: the fixture only borrows the window and does not destroy it.
    engine::SdlBackend* window_ = nullptr;
    std::unique_ptr<engine::GLDevice> device_;
    // Drawable size in pixels, filled by SetUp; the viewport, the aspect ratio and the pixel
    // offsets all derive from it.
    int width_ = 0, height_ = 0;
};

// Rounds to the nearest step, so 0.5 becomes 128. Nothing is clamped: a component above 1 gives a
// value over 255 that no pixel can match exactly.
Rgb ToRgb(const glm::vec3& c)
{
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance)
{
    // The tolerance applies to each channel on its own, not to the sum: with 4, a pixel off by 4
    // in all three channels still passes.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ") ±" << tolerance;
}

// For shapes whose exact pixels are awkward to predict: it counts matches anywhere in the image
// and ignores alpha.
int CountNear(const std::vector<std::uint8_t>& px, const Rgb& want, int tolerance)
{
    int n = 0;
    // Written as i + 3 < size because size() is unsigned: size() - 3 would wrap round on an empty
    // image.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (std::abs(px[i] - want.r) <= tolerance && std::abs(px[i + 1] - want.g) <= tolerance &&
            std::abs(px[i + 2] - want.b) <= tolerance)
            ++n;
    return n;
}

// Draws one frame holding each kind of draw call, then samples pixels whose colour can be worked
// out by hand and counts the ones that cannot be placed exactly. The magenta of the line and the
// yellow of the particles occur nowhere else in the scene, so counting them is enough.
TEST_P(GLDeviceTest, TestSceneShowsSkyGradientFoggedGroundAndEveryKindOfDraw)
{
    const glm::vec3 sky1(0.1f, 0.2f, 0.8f), sky2(0.9f, 0.6f, 0.3f), sky3(0.2f, 0.8f, 0.2f);
    engine::Material sky("Sky");
    sky.SetColor("_SkyColor1", glm::vec4(sky1, 1));
    sky.SetColor("_SkyColor2", glm::vec4(sky2, 1));
    sky.SetColor("_SkyColor3", glm::vec4(sky3, 1));

    // Eye 2 m up, looking slightly up: the horizon sits below the middle of the view.
    engine::FrameSetup s = Setup({0, 2, 0}, {0, 2.5f, 10});
    s.sky = &sky;
    s.fog = true;
    s.fogColor = {0.7f, 0.75f, 0.8f, 1};
    // The near ground sample and the shadow lie about 4.7 and 5 units from the eye, before the fog
    // starts, so their expected colours need no fog term. The sample at z = 300 is far past fogEnd
    // and shows pure fog colour.
    s.fogStart = 6;
    s.fogEnd = 40;
    s.lightDirection = {0.3f, -1.0f, 0.4f};
    s.lightColor = glm::vec3(1);
    s.ambientColor = glm::vec3(0.35f);

    // Large enough for the ground sample at z = 300.
    engine::Mesh ground = engine::MeshPrimitives::Plane(1000, 1000, 1);
    engine::Material groundMat("Lit");
    const glm::vec3 groundColor(0.3f, 0.5f, 0.2f);
    groundMat.SetColor(glm::vec4(groundColor, 1));
    engine::Mesh box = engine::MeshPrimitives::Box();
    engine::Mesh ball = engine::MeshPrimitives::Sphere();
    engine::Material red("Lit"), white("Lit"), shadow("Shadow");
    red.SetColor({0.9f, 0.1f, 0.1f, 1});
    white.SetColor({0.9f, 0.9f, 0.9f, 1});
    // Black at half alpha halves whatever lies beneath, which is why the shadow check expects
    // litGround * 0.5.
    shadow.SetColor({0, 0, 0, 0.5f});
    shadow.renderQueue = 3000;
    engine::Mesh blob = engine::MeshPrimitives::Plane(1.6f, 1.6f, 1);
    engine::Material lineMat("Lines");
    engine::Material particleMat("Particles");

    const glm::mat4 groundModel(1.0f);
    const glm::mat4 boxes[3] = {glm::translate(glm::mat4(1), {-2.5f, 0.5f, 9}),
                                glm::translate(glm::mat4(1), {2.5f, 0.5f, 10}),
                                glm::translate(glm::mat4(1), {-1.0f, 0.5f, 14})};
    const glm::mat4 ballModel = glm::translate(glm::mat4(1), {1.5f, 0.5f, 7});
    // Lifted 0.011 above the ground so that the two planes do not share the same depth.
    const glm::vec3 shadowAt(-0.6f, 0.011f, 4.5f);
    const glm::mat4 shadowModel = glm::translate(glm::mat4(1), shadowAt);
    const engine::LineVertex line[2] = {{{-1.5f, 1.0f, 6}, {1, 0, 1, 1}}, {{1.0f, 2.5f, 6}, {1, 0, 1, 1}}};
    std::vector<engine::ParticleVertex> sparks;
    for (int i = 0; i < 12; ++i)
        sparks.push_back({{-1.2f + 0.25f * float(i), 1.8f + 0.05f * float(i % 3), 6.5f}, 0.2f, {1, 1, 0, 1}});

    // The ground goes first because the shadow blends with what is already in the frame.
    device_->BeginFrame(s);
    device_->DrawBatch(ground, 0, groundMat, &groundModel, 1);
    device_->DrawBatch(box, 0, red, boxes, 3);
    device_->DrawBatch(ball, 0, white, &ballModel, 1);
    device_->DrawBatch(blob, 0, shadow, &shadowModel, 1);
    device_->DrawLines(line, 2, 0.15f, &lineMat);
    device_->DrawParticles(sparks.data(), sparks.size(), &particleMat);
    device_->EndFrame();
    std::vector<std::uint8_t> px = Read();
    // An ASSERT, because the At() calls below would index past the end of a short buffer.
    ASSERT_EQ(px.size(), size_t(width_) * size_t(height_) * 4);

    // One name per context, so the second run does not overwrite the image of the first.
    const std::string png =
        (std::filesystem::path(::testing::TempDir()) / (GetParam() ? "gl_test_scene_gles.png" : "gl_test_scene_gl.png"))
            .string();
    std::string error;
    ASSERT_TRUE(engine::WritePng(png, px, width_, height_, &error)) << error;
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature starts with the byte 0x89, followed by the letters P, N, G.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    // Sky: _SkyColor1 at the top, _SkyColor2 at the middle (the horizon line of the gradient).
    EXPECT_TRUE(Near(At(px, 0, 0), ToRgb(sky1), 6));
    EXPECT_TRUE(Near(At(px, width_ - 1, 0), ToRgb(sky1), 6));
    // Still sky and not ground: the view rises 0.5 in 10, which puts the horizon about 4% of the
    // window height below the middle row.
    EXPECT_TRUE(Near(At(px, 0, height_ / 2 - 1), ToRgb(sky2), 8));
    // Ground: lit near the eye, in the fog colour far away.
    const float diffuse = 1.0f / glm::length(glm::vec3(0.3f, -1.0f, 0.4f));
    // On flat ground the light's cosine is 1 / sqrt(1.25) = 0.894, so the ground colour is scaled
    // by 0.35 + 0.894 = 1.244, giving about (95, 159, 63).
    const glm::vec3 nearGround(0.3f, 0, 4.2f);
    EXPECT_TRUE(Near(At(px, ColumnOf(s, nearGround), RowOf(s, nearGround)), ToRgb(groundColor * (0.35f + diffuse)), 8));
    // Column 3 keeps to the left edge, clear of the line and the particles, which cross the
    // horizon nearer the middle.
    EXPECT_TRUE(Near(At(px, 3, RowOf(s, {0, 0, 300})), ToRgb(glm::vec3(s.fogColor)), 6));
    // The line, the particles, the red boxes and the blob shadow all left their mark.
    EXPECT_GT(CountNear(px, {255, 0, 255}, 30), 30) << "line";
    EXPECT_GT(CountNear(px, {255, 255, 0}, 30), 30) << "particles";
    // (230, 26, 26) is the material's own red before lighting; the wide tolerance leaves room for
    // light and fog to shift it.
    EXPECT_GT(CountNear(px, {230, 26, 26}, 60), 30) << "lit boxes";
    const glm::vec3 litGround = groundColor * (0.35f + diffuse);
    EXPECT_TRUE(Near(At(px, ColumnOf(s, shadowAt), RowOf(s, shadowAt)), ToRgb(litGround * 0.5f), 8)) << "shadow";

    const engine::RenderStats& stats = device_->LastFrameStats();
    EXPECT_EQ(stats.drawCalls, 6);  // four batches, lines, particles (the sky is part of the clear)
    // One ground, three boxes, one ball and one shadow make 6, and each of the 12 particles counts
    // as an instance. The line adds none.
    EXPECT_EQ(stats.instances, 6 + 12);
}

// One quad filling the view, seen head on, the light straight into it, no fog.
TEST_P(GLDeviceTest, ColourTermsOfTheMeshShaders)
{
    // `colors` holds extra named colours and `emission` switches the keyword separately, so one
    // case can set an emission colour without the keyword and expect no effect.
    struct Case {
        const char* name;
        const char* shader;
        glm::vec4 color;
        std::vector<std::pair<const char*, glm::vec4>> colors;
        bool emission;
        Rgb want;
    };
    // With ambient 0.2 and light 0.5, a lit 0.5 gives 0.5 * 0.7 = 0.35, or 89. Emission adds 0.5
    // to blue: 0.85, or 217. The tint halves green to 0.175, or 45, and removes blue. Lit white at
    // half alpha is 0.7 * 0.5 = 0.35, again 89.
    const Case cases[] = {
        {"unlit colour", "Unlit", {1, 0, 0, 1}, {}, false, {255, 0, 0}},
        {"lit: colour × (ambient + light)", "Lit", {0.5f, 0.5f, 0.5f, 1}, {}, false, {89, 89, 89}},
        {"emission with its keyword",
         "Lit",
         {0.5f, 0.5f, 0.5f, 1},
         {{"_EmissionColor", {0, 0, 0.5f, 1}}},
         true,
         {89, 89, 217}},
        {"emission colour without the keyword",
         "Lit",
         {0.5f, 0.5f, 0.5f, 1},
         {{"_EmissionColor", {0, 0, 0.5f, 1}}},
         false,
         {89, 89, 89}},
        {"colour add", "Unlit", {0, 0, 0, 1}, {{"_ColorAdd", {0.2f, 0.4f, 0, 1}}}, false, {51, 102, 0}},
        {"tint multiplies", "Lit", {0.5f, 0.5f, 0.5f, 1}, {{"_TintColor", {1, 0.5f, 0, 1}}}, false, {89, 45, 0}},
        {"transparent: half the lit white over black", "Transparent", {1, 1, 1, 0.5f}, {}, false, {89, 89, 89}},
        {"unknown shader draws lit", "NoSuchShader", {0.5f, 0.5f, 0.5f, 1}, {}, false, {89, 89, 89}},
    };
    engine::Mesh quad = engine::MeshPrimitives::Quad({4, 4});
    const glm::mat4 model(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
        s.fog = false;
        // Black matters to the transparent case: any other background would add its own half to
        // the result.
        s.clearColor = {0, 0, 0, 1};
        s.lightDirection = {0, 0, 1};  // travels away from the eye, onto the quad's face
        s.lightColor = glm::vec3(0.5f);
        s.ambientColor = glm::vec3(0.2f);
        engine::Material m(c.shader);
        m.SetColor(c.color);
        for (const auto& [name, value] : c.colors) m.SetColor(name, value);
        if (c.emission) m.EnableKeyword("_EMISSION");
        device_->BeginFrame(s);
        device_->DrawBatch(quad, 0, m, &model, 1);
        device_->EndFrame();
        std::vector<std::uint8_t> px = Read();
        EXPECT_TRUE(Near(At(px, width_ / 2, height_ / 2), c.want, 2));
    }
}

// A negative scale reverses the winding of what a model draws: a mirrored box must
// still show its lit outside, alone, in a batch of mirrored boxes, or in a batch that
// mixes both.
TEST_P(GLDeviceTest, MirroredModelsShowTheirLitOutside)
{
    engine::Mesh box = engine::MeshPrimitives::Box({1, 1, 1});
    engine::Material m("Lit");
    m.SetColor(glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // The eye looks down from above, so both top faces, the only ones facing the light, are in
    // view.
    engine::FrameSetup s = Setup({0, 6, -4}, {0, 0, 0});
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
    s.lightDirection = {0, -1, 0};  // straight down onto the top faces
    s.lightColor = glm::vec3(0.5f);
    s.ambientColor = glm::vec3(0.2f);
    const Rgb lit{89, 89, 89};  // 0.5 × (0.2 + 0.5)
    // Looking along +z with y up, the screen's right is -x, so the box at +1.5 appears on the
    // left.
    const glm::mat4 left = glm::translate(glm::mat4(1), {1.5f, 0, 0});
    const glm::mat4 right = glm::translate(glm::mat4(1), {-1.5f, 0, 0});
    // Scaling after the translation mirrors each box about its own centre. It stays in place and,
    // being symmetric, keeps its shape; only the winding of its triangles changes, so the same
    // points can be sampled in every case.
    const glm::vec3 mirrorX(-1, 1, 1), mirrorZ(1, 1, -1);
    struct Case {
        const char* name;
        std::vector<glm::mat4> models;
    };
    // The mixed batch has one model of each winding, so a single front-face setting for the whole
    // batch would get one of the two boxes wrong.
    const Case cases[] = {
        {"plain", {left, right}},
        {"mirrored along X", {glm::scale(left, mirrorX), glm::scale(right, mirrorX)}},
        {"mirrored along Z", {glm::scale(left, mirrorZ), glm::scale(right, mirrorZ)}},
        {"mixed batch", {left, glm::scale(right, mirrorX)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->BeginFrame(s);
        device_->DrawBatch(box, 0, m, c.models.data(), c.models.size());
        device_->EndFrame();
        std::vector<std::uint8_t> px = Read();
        // The centres of the two top faces: a box of side 1 reaches 0.5 above its origin.
        for (const glm::vec3 top : {glm::vec3(1.5f, 0.5f, 0), glm::vec3(-1.5f, 0.5f, 0)})
            EXPECT_TRUE(Near(At(px, ColumnOf(s, top), RowOf(s, top)), lit, 3)) << top.x;
    }
}

TEST_P(GLDeviceTest, InstancesShareOneDrawCallAndAnEditedMeshIsUploadedAgain)
{
    engine::Mesh quad = engine::MeshPrimitives::Quad({4, 4});
    engine::Material m("Unlit");
    std::vector<glm::mat4> models(50, glm::mat4(1.0f));
    // Each copy sits 0.01 further from the eye than the one before, so no two share a depth.
    for (size_t i = 0; i < models.size(); ++i) models[i] = glm::translate(glm::mat4(1), {0, 0, 0.01f * float(i)});
    engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
    s.fog = false;

    device_->BeginFrame(s);
    device_->DrawBatch(quad, 0, m, models.data(), models.size());
    device_->DrawBatch(quad, 0, m, models.data(), 1);
    device_->EndFrame();
    EXPECT_EQ(device_->LastFrameStats().drawCalls, 2);
    // 50 from the first batch and 1 from the second. A batch counts as one draw call however many
    // models it holds.
    EXPECT_EQ(device_->LastFrameStats().instances, 51);
    EXPECT_EQ(device_->LastFrameStats().triangles, std::int64_t(quad.TriangleCount()) * 51);
    // Both batches used the same mesh, which must have been uploaded only once.
    EXPECT_EQ(device_->CachedMeshCount(), 1u);
    // Neither the material nor the mesh was given a colour, and the two defaults together draw
    // white.
    EXPECT_TRUE(Near(At(Read(), width_ / 2, height_ / 2), {255, 255, 255}, 1));

    // Vertex colours edited after the first upload show once the mesh says it changed.
    quad.colors.assign(quad.VertexCount(), glm::vec4(0, 1, 0, 1));
    quad.MarkChanged();
    device_->BeginFrame(s);
    device_->DrawBatch(quad, 0, m, models.data(), 1);
    device_->EndFrame();
    EXPECT_TRUE(Near(At(Read(), width_ / 2, height_ / 2), {0, 255, 0}, 1));
    // The edited mesh replaces its cached copy rather than adding a second one.
    EXPECT_EQ(device_->CachedMeshCount(), 1u);

    // Nothing to draw: no draw call.
    device_->BeginFrame(s);
    // In turn: no models, a part index the quad does not have, no line vertices and no particles.
    // The null pointers go with a count of zero. The expected 0 also shows that the counters start
    // afresh with each frame.
    device_->DrawBatch(quad, 0, m, models.data(), 0);
    device_->DrawBatch(quad, 5, m, models.data(), 1);
    device_->DrawLines(nullptr, 0, 1, nullptr);
    device_->DrawParticles(nullptr, 0, nullptr);
    device_->EndFrame();
    EXPECT_EQ(device_->LastFrameStats().drawCalls, 0);
}

// UI draws in pixels of the viewport from its bottom-left corner, over the 3D scene.
TEST_P(GLDeviceTest, UiDrawsInViewportPixelsOverTheScene)
{
    engine::Mesh quad = engine::MeshPrimitives::Quad({1, 1});
    engine::Material near3d("Unlit"), ui("UI");
    near3d.SetColor({0, 0, 1, 1});
    ui.SetColor({1, 0.5f, 0, 1});
    engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
    // Fills the view behind the UI: 10 units wide at distance 2, where the view is only about 2.3
    // units high.
    const glm::mat4 wall = glm::scale(glm::mat4(1), {10, 10, 1});
    // A 20 × 20 pixel square whose corner is 10 pixels right of and above the bottom-left one.
    const glm::mat4 square = glm::scale(glm::translate(glm::mat4(1), {20, 20, 0}), {20, 20, 1});
    device_->BeginFrame(s);
    device_->DrawBatch(quad, 0, near3d, &wall, 1);
    device_->DrawBatch(quad, 0, ui, &square, 1);
    device_->EndFrame();
    std::vector<std::uint8_t> px = Read();
    // At() counts rows from the top while UI counts from the bottom, hence height_ - 1 - 20. The
    // square covers 10 to 30 on both axes, so (20, 20) is its middle and (5, 5) lies outside.
    EXPECT_TRUE(Near(At(px, 20, height_ - 1 - 20), {255, 128, 0}, 2));
    EXPECT_TRUE(Near(At(px, 5, height_ - 1 - 5), {0, 0, 255}, 2)) << "outside the square";
    EXPECT_TRUE(Near(At(px, 20, 20), {0, 0, 255}, 2)) << "the top-left corner is not the origin";
}

// The same kind of scene made of components and drawn by the Renderer: what the
// game's own frames go through.
TEST_P(GLDeviceTest, SetColorAddBrightensTheBatchesThatFollowUntilSetBack)
{
    engine::Mesh quad = engine::MeshPrimitives::Quad({4, 4});
    const glm::mat4 model(1.0f);
    engine::Material m("Unlit");
    m.SetColor({0.2f, 0, 0, 1});
    // The material's own addition must survive the device's: the flash frame expects red 0.2,
    // green 0.2 and blue 0.6 together, or (51, 51, 153).
    m.SetColor("_ColorAdd", {0, 0.2f, 0, 1});
    engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
    // The second pass does not call SetColorAdd and expects no blue, so the value set during the
    // first frame must not carry over into the next.
    for (bool flash : {true, false}) {
        SCOPED_TRACE(flash ? "flash" : "after");
        device_->BeginFrame(s);
        if (flash) device_->SetColorAdd({0, 0, 0.6f, 0});
        device_->DrawBatch(quad, 0, m, &model, 1);
        device_->EndFrame();
        EXPECT_TRUE(Near(At(Read(), width_ / 2, height_ / 2), flash ? Rgb{51, 51, 153} : Rgb{51, 51, 0}, 2));
    }
}

TEST_P(GLDeviceTest, AMirroredModelShowsItsOuterFacesLitAsTheUnmirroredOne)
{
    // A section flipped by a negative scale: the box's face towards the eye must be
    // the one drawn (its winding flips with the matrix), lit like the plain box's.
    engine::Mesh box = engine::MeshPrimitives::Box();
    engine::Material m("Lit");
    m.SetColor({0.5f, 0.5f, 0.5f, 1});
    engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
    s.lightDirection = {0, 0, 1};
    s.lightColor = glm::vec3(0.5f);
    s.ambientColor = glm::vec3(0.2f);
    // Two negative axes cancel out: (-1, 1, -1) is a half turn about y and keeps the winding. The
    // last case would fail if the winding were flipped for any negative component rather than for
    // a negative determinant.
    for (const glm::vec3& scale : {glm::vec3(1), glm::vec3(-1, 1, 1), glm::vec3(1, 1, -1), glm::vec3(-1, 1, -1)}) {
        SCOPED_TRACE(testing::Message() << scale.x << "," << scale.y << "," << scale.z);
        const glm::mat4 model = glm::scale(glm::mat4(1.0f), scale);
        device_->BeginFrame(s);
        device_->DrawBatch(box, 0, m, &model, 1);
        device_->EndFrame();
        EXPECT_TRUE(Near(At(Read(), width_ / 2, height_ / 2), {89, 89, 89}, 2));
    }
}

TEST_P(GLDeviceTest, ParticlesTakeTheAlphaOfTheirTexture)
{
    // A soft sprite: opaque in the middle, clear at the rim.
    auto sprite = std::make_shared<engine::Texture>();
    sprite->width = sprite->height = 16;
    sprite->rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distance from the centre of the 16 x 16 texels, about 0.09 for the middle ones and
            // 1.33 at the corners.
            const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
            std::uint8_t* p = &sprite->rgba[static_cast<size_t>(y * 16 + x) * 4];
            // White throughout, so the colour on screen comes from the particle and the texture
            // shapes it through alpha alone.
            p[0] = p[1] = p[2] = 255;
            // Fully opaque up to d = 0.3, fading to clear at d = 0.8; the clamp keeps the result
            // inside a byte.
            p[3] = static_cast<std::uint8_t>(std::lround(255 * std::clamp(1.6f - 2.0f * d, 0.0f, 1.0f)));
        }
    engine::Material m("Particles");
    m.renderQueue = 3000;
    m.SetTexture("_MainTex", sprite);
    engine::FrameSetup s = Setup({0, 0, -2}, {0, 0, 0});
    s.fog = false;
    s.clearColor = {0, 0, 0, 1};
    const engine::ParticleVertex p{{0, 0, 0}, 1.5f, {1, 1, 0, 1}};
    device_->BeginFrame(s);
    device_->DrawParticles(&p, 1, &m);
    device_->EndFrame();
    std::vector<std::uint8_t> px = Read();
    // A sprite of size 1.5 reaches 0.75 from its centre, so (0.7, 0.7) lies inside the square but
    // in its clear corner. If the texture's alpha were ignored, that pixel would be yellow instead
    // of black.
    const glm::vec3 centre(0, 0, 0), corner(0.7f, 0.7f, 0);
    EXPECT_TRUE(Near(At(px, ColumnOf(s, centre), RowOf(s, centre)), {255, 255, 0}, 3)) << "solid in the middle";
    EXPECT_TRUE(Near(At(px, ColumnOf(s, corner), RowOf(s, corner)), {0, 0, 0}, 3)) << "a round sprite: no corners";
}

TEST_P(GLDeviceTest, RendererDrawsAComponentSceneThroughTheDevice)
{
    // Time and RenderSettings are global state, so values left by an earlier test would otherwise
    // leak into this scene.
    engine::Time::Reset();
    engine::RenderSettings::Reset();
    const glm::vec3 sky1(0.15f, 0.3f, 0.85f), sky2(0.95f, 0.75f, 0.5f);
    auto sky = std::make_shared<engine::Material>("Sky");
    sky->SetColor("_SkyColor1", glm::vec4(sky1, 1));
    sky->SetColor("_SkyColor2", glm::vec4(sky2, 1));
    sky->SetColor("_SkyColor3", {0.3f, 0.5f, 0.3f, 1});
    engine::RenderSettings::skybox = sky;
    engine::RenderSettings::fogEnabled = true;
    engine::RenderSettings::fogColor = {0.8f, 0.8f, 0.85f, 1};
    engine::RenderSettings::fogStart = 10;
    engine::RenderSettings::fogEnd = 60;
    {
        engine::Application app;
        engine::Scene& scene = app.GetScene();
        engine::Object* cam = scene.CreateObject("Camera");
        cam->AddComponent<engine::Camera>()->isMain = true;
        cam->GetNode().SetPosition({0, 6, -8});
        cam->GetNode().LookAt({0, 3.5f, 10});
        engine::Object* sun = scene.CreateObject("Sun");
        sun->AddComponent<engine::Light>();
        sun->GetNode().LookAt({0.3f, -1.0f, 0.4f});

        auto groundMat = std::make_shared<engine::Material>("Lit");
        groundMat->SetColor({0.35f, 0.6f, 0.3f, 1});
        engine::Object* ground = scene.CreateObject("Ground");
        ground->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Plane, {400, 0, 400});
        ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(groundMat);

        auto red = std::make_shared<engine::Material>("Lit");
        red->SetColor({0.9f, 0.15f, 0.1f, 1});
        const engine::PrimitiveType kinds[] = {engine::PrimitiveType::Box, engine::PrimitiveType::Sphere,
                                               engine::PrimitiveType::Capsule, engine::PrimitiveType::Cone};
        // Four different meshes sharing one material: each needs its own batch, which accounts for
        // four of the draw calls counted at the end.
        for (int i = 0; i < 4; ++i) {
            engine::Object* o = scene.CreateObject("Thing");
            o->AddComponent<engine::MeshFilter>()->SetPrimitive(kinds[i]);
            auto* r = o->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterial(red);
            r->castShadows = true;
            o->GetNode().SetPosition({-3.0f + 2.0f * float(i), 1.0f, 4.0f + float(i)});
        }
        engine::Object* rope = scene.CreateObject("Rope");
        auto* line = rope->AddComponent<engine::LineRenderer>();
        line->SetPositions({-3, 1, 4}, {3, 1.5f, 7});
        line->width = 0.2f;
        line->color = {1, 0, 1, 1};
        engine::Object* sparks = scene.CreateObject("Sparks");
        auto* ps = sparks->AddComponent<engine::ParticleSystem>();
        ps->startColor = {1, 1, 0, 1};
        ps->startSize = 0.4f;
        ps->startSpeed = 1.0f;
        // Far longer than the three steps of 1/60 that follow the burst, so the particles are
        // still alive in the frame that is read back.
        ps->startLifetime = 10;
        ps->shapeAngle = 180;
        sparks->GetNode().SetPosition({0, 4, 6});

        // The renderer owns the device from here on and device_ is null. The fixture's Read()
        // would dereference it, so the pixels are read through renderer->Device().
        auto renderer = engine::Renderer::Attach(scene, std::move(device_));
        app.Step(1.0 / 60);
        ps->Emit(40);
        for (int i = 0; i < 3; ++i) app.Step(1.0 / 60);

        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->Device().ReadPixels(px, w, h));
        // At() uses width_ as the row length, so an image of another width would be sampled at the
        // wrong places.
        ASSERT_EQ(w, width_);
        const std::string png = (std::filesystem::path(::testing::TempDir()) /
                                 (GetParam() ? "gl_renderer_scene_gles.png" : "gl_renderer_scene_gl.png"))
                                    .string();
        EXPECT_TRUE(engine::WritePng(png, px, w, h));

        EXPECT_TRUE(Near(At(px, 0, 0), ToRgb(sky1), 6));
        EXPECT_FALSE(Near(At(px, 0, 0), At(px, 0, height_ / 2), 40)) << "the sky has a gradient";
        EXPECT_GT(CountNear(px, {255, 0, 255}, 40), 30) << "line";
        EXPECT_GT(CountNear(px, {255, 255, 0}, 40), 30) << "particles";
        // The fog colour is about (204, 204, 217); ground further away than fogEnd = 60 takes it
        // on completely.
        EXPECT_GT(CountNear(px, ToRgb(glm::vec3(engine::RenderSettings::fogColor)), 6), 30) << "fogged ground";
        const engine::RenderStats& stats = renderer->LastFrameStats();
        // Ground, the four red primitives, their shadows in one batch, the line, the particles.
        EXPECT_EQ(stats.drawCalls, 8);
        // Releases the renderer, and the device with it, while the scene it is attached to still
        // exists. `stats` refers into the renderer and must not be read after this.
        renderer.reset();
    }
    engine::RenderSettings::Reset();
}

// Runs every test above once per context. The lambda supplies the suffix of the test name; gtest
// requires these to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Contexts, GLDeviceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles3" : "GL33Core"; });

}  // namespace
}  // namespace engine_test
