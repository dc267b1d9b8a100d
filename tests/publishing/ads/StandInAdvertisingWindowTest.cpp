// The stand-in's test advert drawn in a real hidden window (desktop GL) over a game
// screen, read back as a PNG: it covers the screen, and its title, countdown and
// close button show. Needs a display: `make test` runs the tests under Xvfb when
// there is none.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayer.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"
#include "tests/engine/platform/sdl/TestWindow.h"
#include "tests/publishing/ads/AdsTestSupport.h"

namespace ads_test {
namespace {

using VARN::Sdk::StandInAdvertisingSdk;

TEST(StandInAdvertisingWindowTest, TheAdvertCoversTheGameScreen)
{
    std::string why;
    engine::SdlBackend* window = engine_test::TestWindow(false, &why);
    // A machine that cannot open a window skips the test with the reason instead of failing it.
    if (!window) GTEST_SKIP() << why;
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    const int previousWidth = engine::Screen::Width(), previousHeight = engine::Screen::Height();
    // The layout uses the window's size in pixels, so that world corners can serve directly as
    // pixel positions in the picture read back.
    engine::Screen::SetSize(width, height);
    engine::Time::Reset();
    engine::Input::Reset();
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");

    auto sdk = StandInAdvertisingSdk::Create(StandInAdvertisingSdk::FillState::Ready);
    // Outside the inner block, so the application and its advert are gone before the default SDK
    // returns.
    SdkInstall install{sdk};
    {
        engine::Application app;
        engine::Scene& scene = app.GetScene();
        // The game's screen: a bright green panel over everything.
        engine::Object* game = scene.CreateObject("GameUi");
        game->AddComponent<engine::RectTransform>();
        game->AddComponent<engine::Canvas>();
        engine::Object* panel = scene.CreateObject("Panel", &game->GetNode());
        auto* rt = panel->AddComponent<engine::RectTransform>();
        // Anchors at 0 and 1 with no extra size stretch the panel over its whole parent.
        rt->anchorMin = glm::vec2(0.0f);
        rt->anchorMax = glm::vec2(1.0f);
        rt->sizeDelta = glm::vec2(0.0f);
        // Pure green is far from the colours the advert is checked for, so any of it in the
        // picture must come from the game.
        panel->AddComponent<engine::Image>()->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);

        auto device = std::make_unique<engine::GLDevice>();
        ASSERT_TRUE(device->Ok()) << device->Error();
        auto renderer = engine::Renderer::Attach(scene, std::move(device));
        auto ui = std::make_unique<engine::UILayer>(*renderer);

        Ads ads = AddAds(scene, MakeDef("standin-android", "standin-ios"));
        for (int i = 0; i < 30; ++i) app.Step(1.0 / 60);
        ASSERT_TRUE(ads.controller->RewardedVideoReady());
        ads.controller->ShowRewardedAd([](VARN::VarnSauce::Ads::AdResult) {});
        // A few frames to lay out and draw the advert. At 0.05 s it is far from its end at 5 s.
        for (int i = 0; i < 3; ++i) app.Step(1.0 / 60);

        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->Device().ReadPixels(px, w, h));
        ASSERT_EQ(w, width);
        // Written before the colour checks, so a failing run leaves the picture to look at.
        EXPECT_TRUE(
            engine::WritePng((std::filesystem::path(::testing::TempDir()) / "standin_advert.png").string(), px, w, h));

        // Share of a screen box's pixels near `rgb` (the box in pixels, origin bottom left).
        auto share = [&](const char* path, glm::ivec3 rgb, int tolerance) {
            engine::Object* o = scene.Find(path);
            EXPECT_NE(o, nullptr) << path;
            if (!o) return 0.0;
            glm::vec3 c[4];
            o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
            int n = 0, hit = 0;
            // Leaves out a pixel at the borders, where edges may be blended: a box from 10 to 20
            // is sampled from 11 to 18.
            for (int y = int(c[0].y) + 1; y < int(c[2].y) - 1; ++y)
                for (int x = int(c[0].x) + 1; x < int(c[2].x) - 1; ++x) {
                    // Screen positions count from the bottom and the picture's rows from the top,
                    // so y is flipped: with h = 960, y = 0 reads row 959. Each pixel takes four
                    // bytes.
                    const size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
                    const glm::ivec3 p(px[i], px[i + 1], px[i + 2]);
                    ++n;
                    // All three channels have to be close: for the background with tolerance 12,
                    // red must lie between 8 and 32.
                    if (glm::all(glm::lessThanEqual(glm::abs(p - rgb), glm::ivec3(tolerance)))) ++hit;
                }
            // A box without pixels gives 0 instead of a division by zero, and so fails the checks
            // that ask for a minimum share.
            return n ? double(hit) / n : 0.0;
        };
        EXPECT_LT(share("GameUi/Panel", {0, 255, 0}, 40), 0.001) << "the game shows through";
        // Less than the whole box, because the title, the countdown and the close button are drawn
        // over the background. The text limits below are low because glyphs fill little of their
        // boxes.
        EXPECT_GT(share("StandInAdvert/Background", {20, 23, 36}, 12), 0.8) << "background";
        EXPECT_GT(share("StandInAdvert/Title", {255, 255, 255}, 60), 0.05) << "title";
        EXPECT_GT(share("StandInAdvert/Countdown", {255, 255, 255}, 60), 0.02) << "countdown";
        EXPECT_GT(share("StandInAdvert/Close", {217, 217, 224}, 12), 0.5) << "close button";
        EXPECT_GT(share("StandInAdvert/Close/Label", {26, 26, 31}, 60), 0.01) << "close label";

        // The UI layer was built on the renderer and the renderer on the scene, so they are
        // released in the reverse order, before the block's end destroys the application.
        ui.reset();
        renderer.reset();
    }
    engine::Input::Reset();
    engine::Screen::SetSize(previousWidth, previousHeight);
    engine::Assets::SetContentRoot(previousRoot);
}

}  // namespace
}  // namespace ads_test
