// The game in a real (hidden) window, played with the mouse as a person would: the
// left button held and dragged up steers the runner forward, releasing it launches
// the special attack. Needs a display: `make test` runs the tests under Xvfb when
// there is none.
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../engine/platform/sdl/TestWindow.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/app/AppController.h"
#include "game/app/PlayDriver.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"

namespace {

// Loads the shipped main scene into an Application that draws to a shared test window, and lets a
// PlayDriver start the run. Tests then put SDL mouse events in the queue and call Step, so input
// takes the same way in as a real mouse. Time, Input and Assets are global, so SetUp resets the
// first two and TearDown puts the content root back.
class MousePlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        window_ = engine_test::TestWindow(true, &why);
        if (!window_) GTEST_SKIP() << why;
        engine::Time::Reset();
        engine::Input::Reset();
        previousRoot_ = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        app_ = std::make_unique<engine::Application>();
        // The window is only borrowed: the application owns the wrapper, while window_ stays a
        // plain pointer that the fixture never frees.
        app_->SetBackend(std::make_unique<engine_test::BorrowedWindow>(window_));
        std::vector<engine::ContentError> errors;
        ASSERT_TRUE(engine::Assets::LoadScene("scenes/Main.json", app_->GetScene(), &errors))
            << (errors.empty() ? "" : errors.front().ToString());
        core_ = app_->GetScene().FindComponent<CoreController>();
        ASSERT_NE(core_, nullptr);
        engine::Object* o = app_->GetScene().CreateObject("Driver");
        // Kept inactive while the fields are filled in, so that the driver starts with its app and
        // seed already set.
        o->SetActive(false);
        auto* driver = o->AddComponent<PlayDriver>();
        driver->app = app_->GetScene().FindComponent<AppController>();
        driver->useFirstSeed = true;
        driver->firstSeed = 2;
        o->SetActive(true);
        // The driver taps the main menu's play control; the mouse then plays the run.
        for (int i = 0; i < 30 && core_->GameStateMachine.CurrentState() != &core_->GS_STARTED; ++i) Step();
    }
    void TearDown() override
    {
        // The application goes first, since its scene was loaded from the assets that are cleared
        // next.
        app_.reset();
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(previousRoot_);
        engine::Input::Reset();
    }

    void Step() { app_->Step(1.0 / 60); }
    void PushButton(bool down, int x, int y)
    {
        // Zeroed so that fields not set below hold no leftovers. SDL_PushEvent copies the event,
        // so a local is enough; it waits in the queue until a later Step.
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_->Window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void PushMotion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_->Window());
        // A motion event carries the buttons held during it; without the left button here this
        // would be a plain move and not a drag.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    engine::LogCapture log_;  // the run's info lines stay off the console
    engine::SdlBackend* window_ = nullptr;
    std::unique_ptr<engine::Application> app_;
    CoreController* core_ = nullptr;
    std::string previousRoot_;
};

TEST_F(MousePlayWindowTest, DraggingUpRunsForwardAndReleasingAttacks)
{
    // The loop in SetUp gives up silently after 30 steps, so this is where a run that never
    // started shows.
    ASSERT_EQ(core_->GameStateMachine.CurrentState(), &core_->GS_STARTED);
    Player* player = core_->CurrentPlayer();
    ASSERT_NE(player, nullptr);
    const glm::vec3 start = player->GetNode().Position();

    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Window(), &w, &h);
    PushButton(true, w / 2, h / 2);
    // The press gets a frame of its own, so the drag starts from the window's centre.
    Step();
    // SDL's y grows downwards, so subtracting moves up: in a window 720 high the pointer goes from
    // 360 to 270.
    PushMotion(w / 2, h / 2 - h / 8);  // up, beyond the full-speed distance
    for (int i = 0; i < 30; ++i) Step();
    const glm::vec3 moved = player->GetNode().Position() - start;
    EXPECT_GT(moved.z, 1.0f) << "half a second of running forward";
    // Sideways drift is measured against the distance run: after 2 units forward, x may be off by
    // less than 0.6.
    EXPECT_LT(std::abs(moved.x), 0.3f * moved.z);
    EXPECT_GT(glm::length(player->LastMoveSpeed()), 0.0f);
    EXPECT_GT(player->GetNode().Forward().z, 0.9f) << "the runner faces where it runs";

    // Released where the last motion ended, so the release itself adds no further drag.
    PushButton(false, w / 2, h / 2 - h / 8);
    Step();
    // Compared exactly: one step after the release the move speed must be zero, not merely
    // falling.
    EXPECT_EQ(player->LastMoveSpeed(), glm::vec3(0.0f));
    EXPECT_FALSE(player->CanAttack()) << "the release launched the forward throw";
}

}  // namespace
