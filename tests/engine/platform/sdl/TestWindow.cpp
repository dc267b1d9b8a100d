#include "TestWindow.h"

#include <cstdlib>

#include <SDL.h>

// SDL keeps a D-Bus connection it never gives back; not ours to fix.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace engine_test {

namespace {
// Never deleted (see the header); reachable, so not a leak.
engine::SdlBackend* g_windows[2] = {nullptr, nullptr};
}  // namespace

bool HaveDisplay(std::string* why)
{
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wl && *wl)) return true;
    if (why) *why = "no display (run under xvfb-run, as make test does)";
    return false;
}

engine::SdlBackend* TestWindow(bool gles, std::string* why)
{
    if (!HaveDisplay(why)) return nullptr;
    engine::SdlBackend*& w = g_windows[gles ? 1 : 0];
    if (!w) {
        engine::SdlBackend::Options o;
        o.width = 270;
        o.height = 480;
        o.hidden = true;
        o.vsync = false;
        o.allowGles = gles;
        std::string error;
        w = engine::SdlBackend::Create(o, &error).release();
        if (!w) {
            if (why) *why = "no window: " + error;
            return nullptr;
        }
    }
    w->MakeCurrent();
    return w;
}

}  // namespace engine_test
