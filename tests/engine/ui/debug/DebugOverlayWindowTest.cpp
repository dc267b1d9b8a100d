// The debug overlay on a real (hidden) window: through the window's event hook ImGui
// takes the presses it wants and the game keeps the rest. Needs a display: `make
// test` runs the tests under Xvfb when there is none.
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "../../platform/sdl/TestWindow.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/debug/DebugOverlay.h"

namespace engine_test {
namespace {

using engine::Input;
using engine::KeyCode;

class DebugOverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        window_ = TestWindow(true, &why);
        if (!window_) GTEST_SKIP() << why;
        engine::Time::Reset();
        Input::Reset();
        app_.SetBackend(std::make_unique<BorrowedWindow>(window_));
        // The null device draws nothing; ImGui's SDL side runs all the same.
        renderer_ = engine::Renderer::Attach(app_.GetScene());
        renderer_->AddLayer(&overlay_, engine::Renderer::kDebugOverlayOrder);
        overlay_.AttachWindow(*window_);
        Step();  // what the window system sent on opening is gone
    }
    void TearDown() override
    {
        if (renderer_) renderer_->RemoveLayer(&overlay_);
        overlay_.DetachWindow();
        Input::Reset();
    }

    void Step() { app_.Step(1.0 / 60); }
    void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window_->Window());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    void PushLeftButton(bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_->Window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 20;
        e.button.y = 20;
        SDL_PushEvent(&e);
    }

    engine::SdlBackend* window_ = nullptr;
    engine::Application app_;
    engine::DebugOverlay overlay_;
    std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(DebugOverlayWindowTest, WhileImGuiWantsThemPressesStayOutOfTheGame)
{
    bool capture = false;
    engine::Subscription panel = engine::DebugOverlay::AddPanel("Capture", [&] {
        ImGui::CaptureKeyboardFromApp(capture);
        ImGui::CaptureMouseFromApp(capture);
    });
    overlay_.SetVisible(true);
    Step();

    // Shown, but ImGui wants nothing: the game gets the presses.
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    PushLeftButton(true);
    Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 1);
    PushKey(SDLK_a, SDL_SCANCODE_A, false);
    PushLeftButton(false);
    Step();

    // ImGui wants them (asked in one frame, in force from the next): presses are
    // taken, F1 still reaches the game and hides the overlay.
    capture = true;
    Step();
    Step();
    PushKey(SDLK_a, SDL_SCANCODE_A, true);
    PushLeftButton(true);
    Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    PushKey(SDLK_F1, SDL_SCANCODE_F1, true);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
    EXPECT_FALSE(overlay_.Visible());

    // Hidden: nothing is taken.
    PushKey(SDLK_b, SDL_SCANCODE_B, true);
    Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
    PushKey(SDLK_b, SDL_SCANCODE_B, false);
    PushKey(SDLK_F1, SDL_SCANCODE_F1, false);
    PushKey(SDLK_a, SDL_SCANCODE_A, false);
    PushLeftButton(false);
    Step();
}

}  // namespace
}  // namespace engine_test
