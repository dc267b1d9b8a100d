#pragma once
// Application: the main loop and the one place where the frame order is written.
//
// One frame (Step):
//   1. platform events → input state; pause, focus and quit hooks
//   2. fixed steps: FixedUpdate → scene systems (physics) per step
//   3. Start for new components, then Update
//   4. routines whose wait has ended (game time, real time, next frame)
//   5. LateUpdate
//   6. render (scene systems: 3D, UI, debug overlay)
//   7. routines waiting for the end of the frame
//   8. deferred destruction
//
// Headless (the default here, and what tests use): no window, GL or audio; the
// clock is whatever Step is given. A platform backend (window, input, audio) plugs
// in through PlatformBackend.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// What a platform gives the loop each frame.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    /// Pumps events; answers false when the platform asks to quit.
    virtual bool PollEvents(Scene& scene) = 0;
    /// Presents the frame (after the render systems ran).
    virtual void Present() {}
    /// Seconds of real time since the previous call (the loop's clock).
    virtual double FrameDelta() = 0;
    /// Waits out the rest of the frame for the target frame rate.
    virtual void Pace(int /*targetFrameRate*/) {}
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return current_; }
    /// True while an Application runs frames (the game is in play).
    static bool IsPlaying();

    Scene& GetScene() { return *scene_; }
    /// Replaces the scene (the old one is destroyed at once).
    void SetScene(std::unique_ptr<Scene> scene);

    void SetBackend(std::unique_ptr<PlatformBackend> backend);

    /// Runs one frame whose real duration was `realDelta` seconds.
    void Step(double realDelta);
    /// Runs frames until Quit, the platform closing, or `maxFrames` (0: no limit).
    /// Answers the exit code.
    int Run(std::int64_t maxFrames = 0);
    /// One frame of Run's loop on the backend's clock, for a platform that calls it
    /// from its own loop and paces it itself (a browser's animation frames). Answers
    /// false, running nothing, once the application has quit; then Finish.
    bool RunFrame();
    /// After the last RunFrame: OnApplicationQuit (once, as Run ends); the exit code.
    int Finish();
    /// Delivers the pause and focus notifications now rather than at the next frame,
    /// for a platform that stops calling frames while it is in the background.
    void DeliverNotifications();
    /// Ends Run after the current frame; OnApplicationQuit runs once.
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quitRequested_; }

    // Platform notifications (sent to components at step 1 of the next frame).
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);

private:
    void SendQuit();

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PlatformBackend> backend_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    int exitCode_ = 0;
    // Pause and focus changes in the order they came, delivered at step 1 (a pause and
    // its resume within one frame both reach the components).
    struct Notification {
        bool pause;  // else focus
        bool value;
    };
    std::vector<Notification> pending_;
    static Application* current_;
};

}  // namespace engine
