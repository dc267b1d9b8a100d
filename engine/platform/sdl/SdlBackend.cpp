/*
 * Runs the window, its OpenGL context, the event queue and frame timing on SDL. Create tries the
 * context kinds in order and keeps the first that works. PollEvents drains the queue, offering
 * events to the hook and then to the input code before handling window and application state
 * itself. FrameDelta and Pace keep separate counters, so measuring a frame does not disturb the
 * frame limit.
 */
#include "engine/platform/sdl/SdlBackend.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

struct ContextKind {
    int profile;
    int major;
    int minor;
    bool gles;
};

// Phones' API first (the desktop driver often offers it too), then desktop core.
constexpr ContextKind kKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
};

// Must run before the window is created, since SDL uses these values when choosing its pixel
// format. The reset keeps settings of a previous attempt from carrying over.
void SetAttributes(const ContextKind& k)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

double Seconds(std::uint64_t ticks)
{
    // For example, 5,000,000 ticks at a frequency of 1,000,000,000 give 0.005 seconds.
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void NotifyPause(bool paused)
{
    // Without a current application the notice is dropped, not kept for later.
    if (Application* app = Application::Current()) app->NotifyPause(paused);
}

void NotifyFocus(bool focused)
{
    if (Application* app = Application::Current()) app->NotifyFocus(focused);
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options, std::string* error)
{
    auto fail = [&](std::string why) -> std::unique_ptr<SdlBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    // These drivers start up without a visible screen, so a successful SDL start does not prove
    // there is a display. Offscreen is accepted only when the options allow it.
    if (driverName == "dummy" || (driverName == "offscreen" && !options.allowOffscreen)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display (SDL video driver '" + driverName + "')");
    }

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    std::string reasons;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // Zero or negative sizes become 1.
    const int w = std::max(1, options.width);
    const int h = std::max(1, options.height);
    // Each kind gets a window of its own, because the window is created for the attributes in
    // force at that moment. The reasons for failed attempts are collected and reported together if
    // none succeeds.
    for (const ContextKind& kind : kKinds) {
        if (kind.gles && !options.allowGles) continue;
        SetAttributes(kind);
        SDL_Window* window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window) {
            reasons += std::string(reasons.empty() ? "" : "; ") + "window: " + SDL_GetError();
            SDL_GL_UnloadLibrary();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            reasons += std::string(reasons.empty() ? "" : "; ") + (kind.gles ? "OpenGL ES 3.0: " : "OpenGL 3.3: ") +
                       SDL_GetError();
            SDL_DestroyWindow(window);
            // Unloads the GL library so the next kind can load the one it needs; OpenGL ES and
            // desktop OpenGL may come from different libraries.
            SDL_GL_UnloadLibrary();
            continue;
        }
        b->window_ = window;
        b->context_ = context;
        b->gles_ = kind.gles;
        break;
    }
    if (!b->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(reasons);
    }
    SDL_GL_MakeCurrent(b->window_, static_cast<SDL_GLContext>(b->context_));
    // True only if vsync was requested and SDL accepted it. Pace relies on this to leave short
    // waits to the display.
    b->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    b->UpdateScreenSize();
    // Both counters start here, so the first frame's delta does not include the time spent
    // creating the window.
    b->lastCounter_ = SDL_GetPerformanceCounter();
    b->paceCounter_ = b->lastCounter_;
    return b;
}

SdlBackend::~SdlBackend()
{
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::DrawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlBackend::MakeCurrent()
{
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlBackend::UpdateScreenSize()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Screen::SetSize(w, h);
}

bool SdlBackend::PollEvents(Scene& /*scene*/)
{
    bool keepRunning = true;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    int pixelW = 0, pixelH = 0;
    SDL_GL_GetDrawableSize(window_, &pixelW, &pixelH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // An event taken by the hook, or by the input code next, goes no further; even a quit
        // request taken by the hook does not end the run.
        if (eventHook_ && eventHook_(e)) continue;
        if (SdlInput::HandleEvent(e, windowW, windowH, pixelW, pixelH)) continue;
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // The loop goes on, so events queued behind the quit are still handled before
                // false is returned.
                keepRunning = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                // Minimising and backgrounding are tracked apart: each event changes its own flag
                // and passes the other through.
                SetPaused(minimized_, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(minimized_, false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        keepRunning = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(true, background_);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        SetPaused(false, background_);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GetWindowSize(window_, &windowW, &windowH);
                        UpdateScreenSize();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return keepRunning;
}

// The game counts as paused while either flag is set, and only a change of that combined state is
// announced. Minimise then background sends one pause; foreground alone sends nothing because the
// window is still minimised, and restore then sends the resume.
void SdlBackend::SetPaused(bool minimized, bool background)
{
    // A phone sends both "minimised" and "to the background": the game pauses once.
    const bool was = minimized_ || background_;
    minimized_ = minimized;
    background_ = background;
    const bool now = minimized_ || background_;
    if (now != was) NotifyPause(now);
}

void SdlBackend::Present()
{
    SDL_GL_SwapWindow(window_);
}

// Gives the seconds since the previous call, so it should be called once per frame; a second call
// would take part of the next frame's time.
double SdlBackend::FrameDelta()
{
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = Seconds(now - lastCounter_);
    lastCounter_ = now;
    return dt;
}

void SdlBackend::Pace(int targetFrameRate)
{
    if (targetFrameRate <= 0) {
        // Zero or less means no limit. The counter still moves, so a limit set later starts from
        // the latest frame.
        paceCounter_ = SDL_GetPerformanceCounter();
        return;
    }
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    // For a target of 60 and a frequency of 1,000,000,000 the period is 16,666,666 ticks.
    const std::uint64_t period = freq / static_cast<std::uint64_t>(targetFrameRate);
    const std::uint64_t next = paceCounter_ + period;
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (now >= next) {
        // Late (or the swap waited for the display): start counting from now.
        paceCounter_ = now;
        return;
    }
    // With vsync a short remainder is the display's business, not ours.
    if (vsync_ && Seconds(next - now) < 0.002) {
        paceCounter_ = now;
        return;
    }
    while (now < next) {
        // Sleeps up to about a millisecond short of the deadline, since SDL_Delay may overshoot:
        // with 10 ms left it asks for 9. The last 2 ms are spent polling with zero delays.
        double left = Seconds(next - now);
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        else
            SDL_Delay(0);
        now = SDL_GetPerformanceCounter();
    }
    // Set to the deadline, not the actual time, so small overshoots do not add up from frame to
    // frame.
    paceCounter_ = next;
}

}  // namespace engine
