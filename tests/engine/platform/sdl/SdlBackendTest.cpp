// SdlBackend: window events become pause, focus and quit for the components.
// Needs a display: `make test` runs the tests under Xvfb when there is none.
#include <SDL.h>

#include "../../core/HookFixture.h"
#include "TestWindow.h"

namespace engine_test {
namespace {

class SdlBackendTest : public EngineTest {
protected:
    void SetUp() override
    {
        std::string why;
        backend_ = TestWindow(true, &why);
        if (!backend_) GTEST_SKIP() << why;
        app.SetBackend(std::make_unique<BorrowedWindow>(backend_));
        Recorder("A");
        Step();  // what the window system sent on opening is gone
        Take();
    }

    void Push(SDL_WindowEventID id)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(backend_->Window());
        SDL_PushEvent(&e);
    }
    static void PushApp(SDL_EventType type)
    {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    /// The pause, focus and quit hooks recorded since the last call.
    static Events Platform()
    {
        Events out;
        for (const std::string& e : Take())
            if (e.starts_with("Pause") || e.starts_with("Focus") || e.starts_with("Quit")) out.push_back(e);
        return out;
    }

    engine::SdlBackend* backend_ = nullptr;
};

TEST_F(SdlBackendTest, WindowEventsReachTheComponentsAsPauseAndFocus)
{
    struct Case {
        const char* name;
        std::vector<SDL_WindowEventID> events;
        Events hooks;
    };
    const Case cases[] = {
        {"minimised, then restored",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {"Pause(True) A", "Pause(False) A"}},
        {"minimised twice pauses once", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED}, {"Pause(True) A"}},
        {"restored from maximised is no resume", {SDL_WINDOWEVENT_RESTORED}, {}},
        {"focus lost, then gained",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"Focus(False) A", "Focus(True) A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_WindowEventID id : c.events) Push(id);
        Step();
        EXPECT_EQ(Platform(), c.hooks);
        // Back to a restored window for the next case.
        Push(SDL_WINDOWEVENT_RESTORED);
        Step();
        Take();
    }
    EXPECT_FALSE(app.QuitRequested());
}

TEST_F(SdlBackendTest, MinimisedAndInTheBackgroundPausesOnceAndResumesWhenBothEnd)
{
    Push(SDL_WINDOWEVENT_MINIMIZED);
    PushApp(SDL_APP_WILLENTERBACKGROUND);
    Step();
    EXPECT_EQ(Platform(), (Events{"Pause(True) A"}));
    PushApp(SDL_APP_DIDENTERFOREGROUND);
    Step();
    EXPECT_EQ(Platform(), Events{});
    Push(SDL_WINDOWEVENT_RESTORED);
    Step();
    EXPECT_EQ(Platform(), (Events{"Pause(False) A"}));
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheLoop)
{
    Push(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(app.Run(100), 0);
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_EQ(Platform(), (Events{"Quit A"}));
}

}  // namespace
}  // namespace engine_test
