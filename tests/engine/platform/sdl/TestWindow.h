#pragma once
// Hidden windows for the windowed tests: one per kind of GL context, opened on
// first use and kept open until the process ends. (Closing the last GL window lets
// the GL driver unload, and LeakSanitizer then reports the driver's own blocks
// with no name to suppress them by.)
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlBackend.h"

namespace engine_test {

/// True when there is an X11 or Wayland display; else `why` says so.
bool HaveDisplay(std::string* why);

/// A hidden window (vsync off) with an OpenGL ES context when `gles` and the driver
/// has one, else desktop OpenGL core; made current. Null with `why` set when there
/// is no display or no window.
engine::SdlBackend* TestWindow(bool gles, std::string* why);

/// Lends a test window to an Application (which owns its backend).
class BorrowedWindow final : public engine::PlatformBackend {
public:
    explicit BorrowedWindow(engine::SdlBackend* window) : window_(window) {}
    bool PollEvents(engine::Scene& scene) override { return window_->PollEvents(scene); }
    void Present() override { window_->Present(); }
    double FrameDelta() override { return window_->FrameDelta(); }
    void Pace(int targetFrameRate) override { window_->Pace(targetFrameRate); }

private:
    engine::SdlBackend* window_;
};

}  // namespace engine_test
