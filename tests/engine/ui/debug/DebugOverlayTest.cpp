// The debug overlay without a window: shown or hidden (F1), panels and their tokens,
// and the triangles it hands to the device (bottom-left pixels, clipped).
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Material.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/debug/DebugOverlay.h"

namespace engine_test {
namespace {

using engine::DebugOverlay;
using Kind = engine::NullDevice::CallKind;

// The rectangle is x, y, width, height, so z is the width and w the height. The clip checks below
// use z and w directly as right and top limits, which works because x and y are zero.
constexpr glm::ivec4 kViewport{0, 0, 540, 960};

class DebugOverlayTest : public ::testing::Test {
protected:
    DebugOverlayTest()
    {
        // Time and Input are reset through static calls, so their state outlives a test. Clearing
        // both here gives each test the same start whatever ran before it.
        engine::Time::Reset();
        engine::Input::Reset();
    }
    // A test may inject keys, as the F1 test does. Resetting on the way out keeps such a press
    // from reaching the next test.
    ~DebugOverlayTest() override { engine::Input::Reset(); }

    /// One frame of the overlay alone on the null device; its calls.
    const std::vector<engine::NullDevice::Call>& Frame()
    {
        // Drawing has to sit between BeginFrame and EndFrame. The returned reference is the
        // device's own list, so read it before the next call to Frame(); the hidden-again check
        // relies on it holding the latest frame and not a running total.
        device.BeginFrame(engine::FrameSetup{});
        overlay.DrawLayer(device, kViewport);
        device.EndFrame();
        return device.Calls();
    }

    engine::NullDevice device;
    DebugOverlay overlay;
};

TEST_F(DebugOverlayTest, HiddenAtStartItDrawsNothingAndRunsNoPanel)
{
    int runs = 0;
    // The subscription is the panel's lifetime: it must be held in a variable, because the panel
    // goes when the token does.
    engine::Subscription panel = DebugOverlay::AddPanel("Counter", [&] { ++runs; });
    EXPECT_FALSE(overlay.Visible());
    EXPECT_TRUE(Frame().empty());
    overlay.SetVisible(true);
    Frame();
    overlay.SetVisible(false);
    EXPECT_TRUE(Frame().empty());
    // Three frames were drawn but the overlay was shown for the middle one alone, so the callback
    // ran once.
    EXPECT_EQ(runs, 1);
}

TEST_F(DebugOverlayTest, ShownItDrawsItsPanelsWithTheFontAtlas)
{
    const engine::Texture& font = *overlay.FontTexture();
    ASSERT_GT(font.width, 0);
    ASSERT_GT(font.height, 0);
    // Four bytes per texel, rows packed without gaps.
    EXPECT_EQ(font.rgba.size(), static_cast<size_t>(font.width) * static_cast<size_t>(font.height) * 4);

    int runs = 0;
    engine::Subscription panel = DebugOverlay::AddPanel("Counter", [&] {
        ++runs;
        // Text and a button give the panel its own geometry, so the frame has more in it than an
        // empty window.
        ImGui::Text("frame %d", runs);
        ImGui::Button("Press");
    });
    overlay.SetVisible(true);
    const auto& calls = Frame();
    EXPECT_EQ(runs, 1);
    ASSERT_FALSE(calls.empty());
    // ImGui's output must arrive as UI calls that sample the font atlas, solid shapes included,
    // and the index count must be made of whole triangles.
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, Kind::UI);
        EXPECT_EQ(c.textureId, font.Id());
        EXPECT_EQ(c.count % 3, 0u);
    }
    EXPECT_EQ(device.LastFrameStats().drawCalls, static_cast<int>(calls.size()));
}

TEST_F(DebugOverlayTest, APanelWhoseTokenIsGoneIsNoLongerDrawn)
{
    int a = 0, b = 0, self = 0;
    engine::Subscription panelA = DebugOverlay::AddPanel("A", [&] { ++a; });
    engine::Subscription panelB = DebugOverlay::AddPanel("B", [&] { ++b; });
    // A panel that removes itself while it draws: it finishes this run, then is gone.
    engine::Subscription panelSelf;
    // The lambda captures panelSelf by reference, so the variable has to exist before the token is
    // assigned to it. Resetting it inside the callback removes a panel while the overlay is going
    // through its panels, which must not disturb A or B in that frame.
    panelSelf = DebugOverlay::AddPanel("Once", [&] {
        ++self;
        panelSelf.Reset();
    });
    EXPECT_EQ(DebugOverlay::PanelCount(), 3u);
    overlay.SetVisible(true);

    // Frame by frame: the first runs A, B and Once; the second runs B, as A was reset and Once
    // removed itself; the third runs B through the moved token; the fourth runs none. That gives a
    // = 1, b = 3 and self = 1.
    Frame();
    panelA.Reset();
    Frame();
    {
        // After the move panelB no longer holds the panel. It stays registered until moved is
        // destroyed at the closing brace, so the frame after the block must not run it.
        engine::Subscription moved = std::move(panelB);  // the token may be moved around
        Frame();
    }
    Frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(DebugOverlay::PanelCount(), 0u);
}

/// Keeps every DrawUI call's geometry.
class RecordingDevice final : public engine::RenderDevice {
public:
    // Owns copies of the geometry, so a test can look at it after the draw call has returned.
    // hasClip tells a missing clip rectangle from one that is all zeros.
    struct Call {
        std::vector<engine::UIVertex> vertices;
        std::vector<std::uint32_t> indices;
        glm::ivec4 clip{0};
        bool hasClip = false;
    };
    void BeginFrame(const engine::FrameSetup&) override { calls.clear(); }
    void DrawBatch(const engine::Mesh&, int, const engine::Material&, const glm::mat4*, size_t) override {}
    void DrawLines(const engine::LineVertex*, size_t, float, const engine::Material*) override {}
    void DrawParticles(const engine::ParticleVertex*, size_t, const engine::Material*) override {}
    void DrawUI(const engine::UIVertex* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount,
                const std::shared_ptr<const engine::Texture>&, const glm::ivec4* clip) override
    {
        // Copies both ranges, since the pointers belong to the caller. A null clip is stored as a
        // zero rectangle with hasClip false.
        calls.push_back({{vertices, vertices + vertexCount},
                         {indices, indices + indexCount},
                         clip ? *clip : glm::ivec4(0),
                         clip != nullptr});
    }
    void EndFrame() override {}
    std::vector<Call> calls;
};

TEST_F(DebugOverlayTest, TrianglesArriveInBottomLeftPixelsClippedToTheViewport)
{
    // The inspector's window opens at the top left, 8 pixels in: with y flipped its
    // top edge sits near the top of the viewport, not near the bottom.
    RecordingDevice rec;
    overlay.SetVisible(true);
    rec.BeginFrame(engine::FrameSetup{});
    // No EndFrame follows: on this device it does nothing, and the calls are read straight from
    // the vector.
    overlay.DrawLayer(rec, kViewport);
    ASSERT_FALSE(rec.calls.empty());

    const float w = static_cast<float>(kViewport.z), h = static_cast<float>(kViewport.w);
    // Both start at the far side, minX at the right edge and maxY at the bottom, so vertices
    // inside the viewport replace them.
    float minX = w, maxY = 0.0f;
    for (const auto& c : rec.calls) {
        ASSERT_TRUE(c.hasClip);
        EXPECT_GE(c.clip.x, 0);
        EXPECT_GE(c.clip.y, 0);
        EXPECT_GT(c.clip.z, 0);
        EXPECT_GT(c.clip.w, 0);
        EXPECT_LE(c.clip.x + c.clip.z, kViewport.z);
        EXPECT_LE(c.clip.y + c.clip.w, kViewport.w);
        // Going through the indices measures just the vertices that triangles use. The range check
        // is an ASSERT because a bad index would otherwise read past the vector.
        for (std::uint32_t i : c.indices) {
            ASSERT_LT(i, c.vertices.size());
            const glm::vec2 p = c.vertices[i].position;
            minX = std::min(minX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    EXPECT_NEAR(minX, 8.0f, 2.0f);  // anti-aliased edges reach a pixel out
    // The viewport is 960 high, so a window 8 pixels below the top has its upper edge at 952.
    // Without the flip the largest y would depend on the window's height instead.
    EXPECT_NEAR(maxY, h - 8.0f, 2.0f);
}

TEST_F(DebugOverlayTest, F1TogglesItOncePerPress)
{
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Attach(app.GetScene());
    // The cast is unchecked: it is valid only while Attach gives this application, which has no
    // backend set, a null device.
    auto& null = static_cast<engine::NullDevice&>(renderer->Device());
    renderer->AddLayer(&overlay, engine::Renderer::kDebugOverlayOrder);
    // Counts UI calls alone, so other kinds of call the renderer may record do not affect the
    // result.
    auto uiCalls = [&] {
        int n = 0;
        for (const auto& c : null.Calls())
            if (c.kind == Kind::UI) ++n;
        return n;
    };

    app.Step(1.0 / 60);
    EXPECT_EQ(uiCalls(), 0);
    // The key is injected before the step, and that same step must both toggle the overlay and
    // draw it.
    engine::Input::InjectKey(engine::KeyCode::F1);
    app.Step(1.0 / 60);
    EXPECT_TRUE(overlay.Visible());
    EXPECT_GT(uiCalls(), 0);
    app.Step(1.0 / 60);  // stays shown without a new press
    EXPECT_GT(uiCalls(), 0);
    engine::Input::InjectKey(engine::KeyCode::F1);
    app.Step(1.0 / 60);
    EXPECT_FALSE(overlay.Visible());
    EXPECT_EQ(uiCalls(), 0);
    // The renderer was given a plain pointer to the fixture's overlay, so the layer is taken out
    // again before the renderer goes.
    renderer->RemoveLayer(&overlay);
}

}  // namespace
}  // namespace engine_test
