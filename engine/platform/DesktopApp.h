#pragma once
// DesktopApp: the desktop start-up, one way for a program, its tests, tools and
// benchmarks to start an application from its AppConfig.
//
//     engine::DesktopApp app(config);        // the config's names hold while it lives
//     if (!app.SetUp(options, &error)) ...   // content folder, scene path, data folder
//     ... the content root is set: content checks, tools
//     if (!app.Start(&error, &problems)) ... // window (else headless), scene, renderer...
//     int code = app.Run(frames);            // the loop; audio off, preferences saved
//     app.SaveScreenshot(file, &error);      // with Options::keepLastFrame
//
// SetUp: the content folder (Options::contentDir, else the first of
// AppConfig::contentDirs that is a folder) becomes the content root; the scene's
// path is resolved (below); the data folder is made and used, the language and the
// editor flag set.
//
// Start, in this order: a window with its GL context and device (SdlBackend, GLDevice;
// unless headless) or, when none can be had, the null device (WindowError says why);
// the scene read into the Application's scene; the renderer with the scene's canvases
// (UILayer) over the 3D view, headless too (the null device counts draws, UI ray casts
// work); windowed only, the debug overlay (F1; AppConfig::debugOverlayVariable=1 shows
// it from the start) and controller rumble; audio (the SDL device windowed, the null
// device headless); with Options::logicOnly only the scene and the null audio device
// (tests and benchmarks of the game's logic). The destructor takes everything down in the reverse order,
// clears the loaded assets and puts back the content root it replaced.
//
// Paths, as a person types them: the content folder from the working folder (or
// absolute). The scene under the content folder ("scenes/Start.json"), or from the
// working folder when that is where it lies inside the content folder
// ("content/scenes/Start.json", or an absolute path); a scene outside the content
// folder is refused. A missing scene is reported once, by its path in the content
// folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AppConfig.h"
#include "engine/platform/AppConfigScope.h"
#include "engine/reflect/Context.h"

namespace engine {

class Application;
class DebugOverlay;
class GLDevice;
class Renderer;
class Scene;
class SdlBackend;
class UILayer;

class DesktopApp {
public:
    struct Options {
        bool headless = false;   // no window, GL or audio device
        bool logicOnly = false;  // headless with no renderer or UI: the logic, physics and null-device audio
        int width = 540;         // the window's size
        int height = 960;
        bool hiddenWindow = false;  // a window nobody sees (tests)
        bool vsync = true;
        bool keepLastFrame = false;  // for SaveScreenshot: needs a window (an off-screen one will do)
        std::string contentDir;      // "" : from AppConfig::contentDirs
        std::string scene;           // "" : AppConfig::mainScene
        std::string dataDir;         // "" : the platform's per-user folder
        std::string language;        // "" : the system's
        bool editor = false;         // what is reserved for the authoring editor
    };

    explicit DesktopApp(AppConfig config);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Content folder, scene path, data folder, language; false with `error` (one
    /// line) when the content folder is not there, the scene lies outside it or the
    /// data folder cannot be made.
    bool SetUp(const Options& options, std::string* error = nullptr);
    /// Window, scene, renderer, overlay, audio (after SetUp). False with `error` (one
    /// line) and the scene's problems in `problems` when it cannot start.
    bool Start(std::string* error = nullptr, std::vector<ContentError>* problems = nullptr);
    /// Runs frames until the application quits, the window closes or `maxFrames`
    /// (0: no limit); then audio and rumble go off and the preferences are saved.
    /// Answers the exit code.
    int Run(std::int64_t maxFrames = 0);
    /// Run's loop one frame at a time, for a platform that calls frames itself (the
    /// browser): RunFrame answers false once the application has quit; then FinishRun
    /// does what Run does after its last frame and answers the exit code.
    bool RunFrame();
    int FinishRun();
    /// One frame of `realDelta` seconds, driven by hand (tests, benchmarks).
    void Step(double realDelta);
    /// Writes the last frame as PNG (Options::keepLastFrame); false with `error`.
    bool SaveScreenshot(const std::string& file, std::string* error = nullptr);
    /// Checks every asset under the content root and that the scene to start is there.
    std::vector<ContentError> CheckContent() const;

    const AppConfig& Config() const { return config_; }
    /// The content root and the scene's path under it (after SetUp).
    const std::string& ContentDir() const { return contentDir_; }
    const std::string& ScenePath() const { return scene_; }
    Application& App() { return *app_; }
    Scene& GetScene();
    /// After Start; none with Options::logicOnly.
    Renderer* GetRenderer() const { return renderer_.get(); }
    /// The window, none when headless.
    SdlBackend* Window() const { return window_; }
    bool Windowed() const { return window_ != nullptr; }
    /// Why no window was opened when one was asked for ("" otherwise).
    const std::string& WindowError() const { return windowError_; }

private:
    void Stop();

    AppConfig config_;
    AppConfigScope names_;
    Options options_;
    std::string contentDir_;
    std::string scene_;
    std::string previousRoot_;
    bool rootSet_ = false;
    std::string windowError_;
    std::unique_ptr<Application> app_;
    SdlBackend* window_ = nullptr;  // owned by app_
    GLDevice* gl_ = nullptr;        // owned by renderer_
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UILayer> ui_;
    std::unique_ptr<DebugOverlay> overlay_;
    bool audio_ = false;
    bool rumble_ = false;
};

}  // namespace engine
