// The widget test screen (content/scenes/Widgets.json) drawn in a real hidden
// window on both GL contexts, read back as a PNG, and clicked. Needs a display:
// `make test` runs the tests under Xvfb when there is none.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/sdl/TestWindow.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/WidgetDemo.h"

namespace engine_test {
namespace {

struct Box {
    int x0, y0, x1, y1;  // pixels, rows from the top
};

class WidgetsWindowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::string why;
        window_ = TestWindow(GetParam(), &why);
        if (!window_) GTEST_SKIP() << why;
        if (window_->IsGles() != GetParam()) GTEST_SKIP() << "the driver offers no OpenGL ES 3 context";
        window_->DrawableSize(width_, height_);
        previousScreen_ = {engine::Screen::Width(), engine::Screen::Height()};
        engine::Screen::SetSize(width_, height_);
        engine::Time::Reset();
        engine::Input::Reset();
        previousRoot_ = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    }
    void TearDown() override
    {
        engine::Input::Reset();
        if (previousScreen_.x > 0) engine::Screen::SetSize(previousScreen_.x, previousScreen_.y);
        if (!previousRoot_.empty()) engine::Assets::SetContentRoot(previousRoot_);
    }

    /// The screen box of an element, rows counted from the top.
    Box BoxOf(engine::Scene& scene, const char* path) const
    {
        engine::Object* o = scene.Find(path);
        EXPECT_NE(o, nullptr) << path;
        glm::vec3 c[4];
        o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {int(c[0].x) + 1, height_ - int(c[2].y) + 1, int(c[2].x) - 1, height_ - int(c[0].y) - 1};
    }
    glm::vec2 CentreOf(engine::Scene& scene, const char* path) const
    {
        glm::vec3 c[4];
        scene.Find(path)->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return glm::vec2((c[0] + c[2]) * 0.5f);
    }
    /// Share of the box's pixels within `tolerance` of `rgb`.
    double Share(const std::vector<std::uint8_t>& px, Box b, glm::ivec3 rgb, int tolerance) const
    {
        int n = 0, hit = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
                glm::ivec3 p(px[i], px[i + 1], px[i + 2]);
                ++n;
                if (glm::all(glm::lessThanEqual(glm::abs(p - rgb), glm::ivec3(tolerance)))) ++hit;
            }
        return n ? double(hit) / n : 0.0;
    }

    engine::SdlBackend* window_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string previousRoot_;
    glm::ivec2 previousScreen_{0};
};

TEST_P(WidgetsWindowTest, TheTestScreenDrawsAndAnswersClicks)
{
    engine::Application app;
    engine::Scene& scene = app.GetScene();
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(engine::Assets::LoadScene("scenes/Widgets.json", scene, &errors)) << errors.front().ToString();
    auto device = std::make_unique<engine::GLDevice>();
    ASSERT_TRUE(device->Ok()) << device->Error();
    auto renderer = engine::Renderer::Attach(scene, std::move(device));
    auto ui = std::make_unique<engine::UILayer>(*renderer);
    auto* demo = scene.FindComponent<engine::WidgetDemo>();
    ASSERT_NE(demo, nullptr);
    demo->fillSpeed = 0;
    for (auto& fill : demo->fills) fill->fillAmount = 0.5f;
    for (int i = 0; i < 3; ++i) app.Step(1.0 / 60);

    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->Device().ReadPixels(px, w, h));
    ASSERT_EQ(w, width_);
    const std::string png =
        (std::filesystem::path(::testing::TempDir()) / (GetParam() ? "widgets_gles.png" : "widgets_gl.png")).string();
    EXPECT_TRUE(engine::WritePng(png, px, w, h));

    // Text: the paragraph's box holds light letter pixels on its dark panel, and so
    // does the title line.
    const Box paragraph = BoxOf(scene, "Canvas/Paragraph/Text");
    const double letters = Share(px, paragraph, {242, 242, 230}, 90);
    EXPECT_GT(letters, 0.04) << "paragraph text";
    EXPECT_LT(letters, 0.6) << "paragraph text";
    EXPECT_GT(Share(px, BoxOf(scene, "Canvas/Title"), {255, 255, 255}, 60), 0.02) << "title";
    // The button is its colour around its label; half of the first fill is drawn.
    EXPECT_GT(Share(px, BoxOf(scene, "Canvas/Button"), {64, 140, 242}, 12), 0.6) << "button";
    Box fill = BoxOf(scene, "Canvas/FillRadial360/Amount");
    Box left = fill, right = fill;
    left.x1 = right.x0 = (fill.x0 + fill.x1) / 2;
    EXPECT_GT(Share(px, left, {255, 140, 51}, 12), 0.9) << "filled half";
    EXPECT_LT(Share(px, right, {255, 140, 51}, 12), 0.1) << "empty half";
    // The toggle starts on: its check mark shows.
    const Box check = BoxOf(scene, "Canvas/Toggle/Check");
    EXPECT_GT(Share(px, check, {38, 153, 64}, 12), 0.9) << "check mark";

    // Clicks, as a finger would: the button counts, the toggle switches off.
    auto tap = [&](glm::vec2 at) {
        engine::Input::InjectPress(at);
        app.Step(1.0 / 60);
        engine::Input::InjectRelease();
        app.Step(1.0 / 60);
        app.Step(1.0 / 60);
    };
    tap(CentreOf(scene, "Canvas/Button"));
    tap(CentreOf(scene, "Canvas/Toggle"));
    EXPECT_EQ(demo->Clicks(), 1);
    EXPECT_FALSE(scene.Find("Canvas/Toggle")->GetComponent<engine::Toggle>()->isOn());
    EXPECT_NE(demo->status->text.find("Clicks: <b>1</b>"), std::string::npos);
    ASSERT_TRUE(renderer->Device().ReadPixels(px, w, h));
    EXPECT_LT(Share(px, check, {38, 153, 64}, 12), 0.05) << "check mark hidden";

    ui.reset();
    renderer.reset();
}

INSTANTIATE_TEST_SUITE_P(Contexts, WidgetsWindowTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });

}  // namespace
}  // namespace engine_test
