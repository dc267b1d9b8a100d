#pragma once
// SdlBackend: the desktop platform (and the road to the phone ports): an SDL2
// window with an OpenGL ES 3.0 context where the driver offers one, else OpenGL 3.3
// core; events; presenting; the loop's clock and pacing.
//
//   window closed                    → PollEvents answers false (the loop quits)
//   minimised / restored             → Application::NotifyPause(true / false)
//   app to the background / back     → the same (phones); paused while either holds
//   focus lost / gained              → Application::NotifyFocus(false / true)
//   size changed                     → Screen::SetSize (drawable pixels)
//   touch, mouse, keys               → SdlInput::HandleEvent
//
// An event hook (SetEventHook) sees every event first and may take it: the debug
// overlay takes the mouse and keys while its windows want them.
//
// Pace sleeps out the rest of the frame when the swap did not already wait for the
// display (no vsync, a faster display, or a virtual one).
//
// SDL types stay out of this header (forward declarations only).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Application.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlBackend final : public PlatformBackend {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title;  // the application's (AppConfig::windowTitle through DesktopApp)
        bool vsync = true;
        bool hidden = false;          // no window on screen (tests render off-screen this way)
        bool allowOffscreen = false;  // SDL's "offscreen" driver (no display) counts as a window
        bool allowGles = true;        // false: desktop OpenGL 3.3 core only
    };

    /// Opens the window and its GL context (made current); none, with `error` set,
    /// when there is no display or no usable GL. Without a display SDL may pick its
    /// "offscreen" driver: a window nobody sees, refused unless allowOffscreen.
    static std::unique_ptr<SdlBackend> Create(const Options& options, std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool PollEvents(Scene& scene) override;
    void Present() override;
    double FrameDelta() override;
    void Pace(int targetFrameRate) override;

    /// True for an OpenGL ES context, false for desktop OpenGL core.
    bool IsGles() const { return gles_; }
    bool VsyncOn() const { return vsync_; }
    /// The drawable's size in pixels (larger than the window's on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    SDL_Window* Window() const { return window_; }
    /// Makes this window's GL context the current one (several windows in one process).
    void MakeCurrent();
    /// Called by PollEvents with each event before the engine's own handling; an event
    /// it answers true for is taken (neither SdlInput nor the window handling sees it).
    /// An empty hook removes it.
    void SetEventHook(std::function<bool(const SDL_Event&)> hook) { eventHook_ = std::move(hook); }

private:
    SdlBackend() = default;
    void UpdateScreenSize();
    void SetPaused(bool minimized, bool background);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool gles_ = false;
    bool vsync_ = false;
    bool minimized_ = false;
    bool background_ = false;
    std::uint64_t lastCounter_ = 0;  // FrameDelta's previous reading
    std::uint64_t paceCounter_ = 0;  // when the previous frame's pacing ended
    std::function<bool(const SDL_Event&)> eventHook_;
};

}  // namespace engine
