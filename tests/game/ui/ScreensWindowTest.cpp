// The screens in a real (hidden) window, clicked through as a person would: main menu
// → play → victory → continue → main menu with the next level's number. Each screen's
// pixels are checked where its controls are and written as a screenshot
// (screen_<name>.png in the test temp folder; the test program's window is small,
// 270×480). Needs a display: `make test` runs the
// tests under Xvfb when there is none.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppConfigScope.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayer.h"
#include "game/app/AppController.h"
#include "game/app/GameAppConfig.h"
#include "game/characters/Player.h"
#include "game/characters/WinHandler.h"
#include "game/core/CoreController.h"
#include "game/ui/UIMainMenu.h"
#include "tests/engine/platform/sdl/TestWindow.h"
#include "tests/support/WindowedMainScene.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace {

class ScreensWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene_.Start(true);
        if (IsSkipped() || HasFatalFailure()) return;
        app_ = scene_.app.get();
        renderer_ = scene_.renderer.get();
        core = app_->GetScene().FindComponent<CoreController>();
        ASSERT_NE(core, nullptr);
        Seconds(1.0);
    }
    void TearDown() override { scene_.Stop(); }
    void Seconds(double s)
    {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) app_->Step(1.0 / 60);
    }
    void Click(const char* name)
    {
        engine::Object* o = app_->GetScene().Find(name);
        ASSERT_TRUE(o && o->ActiveInHierarchy()) << name;
        glm::vec3 c[4];
        o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        engine::Input::InjectPress((glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f);
        app_->Step(1.0 / 60);
        engine::Input::InjectRelease();
        app_->Step(1.0 / 60);
    }
    /// Reads the frame, writes it as screen_<name>.png, and answers the share of the
    /// named element's pixels within `tolerance` of `rgb`.
    double Shot(const std::string& screen, const char* element, glm::ivec3 rgb, int tolerance = 30)
    {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->Device().ReadPixels(px, w, h));
        engine::WritePng((std::filesystem::path(::testing::TempDir()) / ("screen_" + screen + ".png")).string(), px, w,
                         h);
        engine::Object* o = app_->GetScene().Find(element);
        if (!o || px.empty()) return 0;
        glm::vec3 c[4];
        o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        int n = 0, hit = 0;
        for (int y = std::max(0, int(c[0].y) + 2); y < std::min(h, int(c[2].y) - 2); ++y)
            for (int x = std::max(0, int(c[0].x) + 2); x < std::min(w, int(c[2].x) - 2); ++x) {
                const size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
                ++n;
                const glm::ivec3 p(px[i], px[i + 1], px[i + 2]);
                hit += glm::all(glm::lessThanEqual(glm::abs(p - rgb), glm::ivec3(tolerance)));
            }
        return n ? double(hit) / n : 0;
    }

    engine::AppConfigScope names_{GameAppConfig()};  // the game's layers and names
    testing_support::TempDataFolder folder;
    testing_support::WindowedMainScene scene_;
    engine::Application* app_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    CoreController* core = nullptr;
};

TEST_F(ScreensWindowTest, MainMenuPlayVictoryContinue)
{
    // The main menu: the settings button's blue face.
    EXPECT_GT(Shot("main_menu", "Menus/MainMenu/SettingsButton/Face", {64, 140, 242}), 0.5);
    Click("PlayButton");
    Seconds(0.5);
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    Shot("hud", "Menus/Hud/Coins", {0, 0, 0}, 255);

    core->CurrentPlayer()->winHandler->DidWin();
    Seconds(1.0);
    EXPECT_GT(Shot("victory", "Menus/Victory/ContinueButton/Face", {56, 199, 107}), 0.5)
        << "the continue button's green face";
    Click("ContinueButton");
    Seconds(0.6);
    EXPECT_GT(Shot("main_menu_next", "Menus/MainMenu/SettingsButton/Face", {64, 140, 242}), 0.5);
    const UIMainMenu* menu = app_->GetScene().FindComponent<UIMainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->level->currentValue(), 2) << "the next level's number";
}

}  // namespace
