#include "engine/platform/DesktopApp.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Rumble.h"
#include "engine/platform/Storage.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlRumble.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "engine/ui/text/Font.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& path)
{
    // The error_code overload answers false for a missing or unreadable path instead of throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

/// `path` (absolute, or from the working folder) relative to the folder `root`;
/// false when it lies outside.
bool InsideFolder(const std::string& root, const std::string& path, std::string& relative)
{
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path rel = p.lexically_relative(r);
    // From root content, content/scenes/X.json gives scenes/X.json, while other/X.json gives
    // ../other/X.json and is refused. The folder itself gives a single dot, and paths with
    // different roots give an empty result.
    if (rel.empty() || rel == "." || *rel.begin() == "..") return false;
    relative = rel.generic_string();
    return true;
}

/// The scene's path under the content folder `root`, from the path as typed (see the
/// header: under the content folder, else from the working folder inside it).
bool ResolveScene(const std::string& root, const std::string& typed, std::string& out, std::string* error)
{
    const fs::path p(typed);
    if (p.is_absolute()) {
        if (InsideFolder(root, typed, out)) return true;
        if (error) *error = "the scene '" + typed + "' is not inside the content folder '" + root + "'";
        return false;
    }
    // Tried first, so a file under the content folder wins over one of the same typed path from
    // the working folder.
    if (Storage::FileExists(root + "/" + typed)) {
        out = typed;
        return true;
    }
    // "content/scenes/X.json" typed from the folder that holds the content folder.
    if (InsideFolder(root, typed, out)) return true;
    out = typed;  // not there: the load names it in the content folder
    return true;
}

}  // namespace

// names_ is given config_, not the moved-from parameter, so config_ has to be initialised before
// it.
DesktopApp::DesktopApp(AppConfig config) : config_(std::move(config)), names_(config_) {}

DesktopApp::~DesktopApp()
{
    // Stop comes first because it detaches audio from the scene, which app_ still owns here.
    Stop();
    if (overlay_) {  // off the renderer, then off the window
        renderer_->RemoveLayer(overlay_.get());
        overlay_.reset();
    }
    ui_.reset();
    renderer_.reset();  // the device goes before the window and its GL context
    app_.reset();
    Assets::Clear();
    if (rootSet_) Assets::SetContentRoot(previousRoot_);
}

bool DesktopApp::SetUp(const Options& options, std::string* error)
{
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    options_ = options;
    const std::string& typed = options.scene.empty() ? config_.mainScene : options.scene;
    std::string content = options.contentDir;
    if (content.empty()) {
        for (const std::string& dir : config_.contentDirs)
            if (content.empty() && IsFolder(dir)) content = dir;
        // No candidate exists: the first is kept so that the failure below can name a folder.
        if (content.empty() && !config_.contentDirs.empty()) content = config_.contentDirs.front();
    }
    if (!IsFolder(content)) return fail("content folder '" + content + "' not found");
    // Saved on the first call only, so a repeated SetUp does not take its own root for the one to
    // restore.
    if (!rootSet_) previousRoot_ = Assets::ContentRoot();
    rootSet_ = true;
    Assets::SetContentRoot(content);
    contentDir_ = Assets::ContentRoot();

    scene_.clear();
    if (!typed.empty() && !ResolveScene(contentDir_, typed, scene_, error)) return false;

    if (!options.dataDir.empty()) {
        std::string why;
        if (!Storage::CreateDirectories(options.dataDir, &why)) return fail("data folder: " + why);
        Storage::SetPersistentDataPath(options.dataDir);
    }
    if (!options.language.empty()) Device::SetSystemLanguage(options.language);
    Device::SetEditor(options.editor);
    return true;
}

bool DesktopApp::Start(std::string* error, std::vector<ContentError>* problems)
{
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    app_ = std::make_unique<Application>();
    // The window and its GL context belong to the app (its backend); the renderer and
    // its device are made after it and go before it.
    std::unique_ptr<RenderDevice> device;
    windowError_.clear();
    if (!options_.headless && !options_.logicOnly) {
        SdlBackend::Options window;
        window.width = options_.width;
        window.height = options_.height;
        window.title = config_.windowTitle;
        window.vsync = options_.vsync;
        window.hidden = options_.hiddenWindow;
        window.allowOffscreen = options_.keepLastFrame;  // a picture needs no one to see the window
        auto backend = SdlBackend::Create(window, &windowError_);
        if (backend) {
            auto glDevice = std::make_unique<GLDevice>();
            if (glDevice->Ok()) {
                int w = 0, h = 0;
                backend->DrawableSize(w, h);
                Log::Info("Window {0}x{1}: {2}", w, h, glDevice->VersionString());
                gl_ = glDevice.get();
                device = std::move(glDevice);
                window_ = backend.get();
                app_->SetBackend(std::move(backend));
            } else {
                windowError_ = glDevice->Error();
            }
        }
        if (!device && windowError_.empty()) windowError_ = "no window";
    }
    if (options_.keepLastFrame && !gl_)
        return fail("a screenshot needs a window" + (windowError_.empty() ? "" : ": " + windowError_));
    if (!device) device = std::make_unique<NullDevice>();
    if (gl_ && options_.keepLastFrame) gl_->SetKeepFramePixels(true);

    if (!scene_.empty()) {
        std::vector<ContentError> found;
        if (!Assets::LoadScene(scene_, app_->GetScene(), &found)) {
            const std::string why = "cannot start: the scene '" + scene_ + "' has " + std::to_string(found.size()) +
                                    (found.size() == 1 ? " problem" : " problems");
            if (problems) *problems = std::move(found);
            return fail(why);
        }
    }
    if (options_.logicOnly) {
        // The null device still plays sounds on the game's clock: sound objects end
        // (and are reused) as they would with a renderer.
        Audio::Init(true);
        Audio::AttachTo(app_->GetScene());
        audio_ = true;
        return true;
    }
    renderer_ = Renderer::Attach(app_->GetScene(), std::move(device));
    ui_ = std::make_unique<UILayer>(*renderer_);
    if (window_) {
        overlay_ = std::make_unique<DebugOverlay>();
        overlay_->AttachWindow(*window_);
        const char* shown =
            config_.debugOverlayVariable.empty() ? nullptr : std::getenv(config_.debugOverlayVariable.c_str());
        overlay_->SetVisible(shown && std::string(shown) == "1");
        renderer_->AddLayer(overlay_.get(), Renderer::kDebugOverlayOrder);
        SdlRumble::Install();  // vibration: game controller rumble
        rumble_ = true;
    }
    Audio::Init(gl_ == nullptr);
    Audio::AttachTo(app_->GetScene());
    audio_ = true;
    return true;
}

int DesktopApp::Run(std::int64_t maxFrames)
{
    const int code = app_->Run(maxFrames);
    Stop();
    Preferences::Save();
    return code;
}

bool DesktopApp::RunFrame()
{
    return app_->RunFrame();
}

int DesktopApp::FinishRun()
{
    const int code = app_->Finish();
    Stop();
    Preferences::Save();
    return code;
}

void DesktopApp::Step(double realDelta)
{
    app_->Step(realDelta);
}

// Run and the destructor both call this; the flags make the second call do nothing, and also cover
// a Start that ended early.
void DesktopApp::Stop()
{
    if (audio_) {
        Audio::DetachFrom(app_->GetScene());
        Audio::Shutdown();
        audio_ = false;
    }
    if (rumble_) {
        Rumble::SetBackend(nullptr);  // controller rumble off with the window
        rumble_ = false;
    }
}

bool DesktopApp::SaveScreenshot(const std::string& file, std::string* error)
{
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    std::string why;
    // An empty why stands for success from here on: the file is written only if the pixels were
    // read.
    if (!renderer_ || !renderer_->Device().ReadPixels(pixels, w, h)) why = "no frame was drawn";
    if (why.empty()) WritePng(file, pixels, w, h, &why);
    if (!why.empty()) {
        if (error) *error = std::move(why);
        return false;
    }
    Log::Info("Screenshot {0}x{1} written to {2}", w, h, file);
    return true;
}

std::vector<ContentError> DesktopApp::CheckContent() const
{
    std::vector<ContentError> problems = Assets::CheckAll();
    if (!scene_.empty() && !Storage::FileExists(contentDir_ + "/" + scene_))
        problems.push_back(ContentError{contentDir_ + "/" + scene_, "", "missing file (the scene to start)"});
    // Faces are read by path (the UI's default faces, a text's own font), not through
    // a record, so each one shipped is read here as the UI reads it.
    std::error_code ec;
    const std::filesystem::path root(contentDir_);
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file(ec) || (ext != ".ttf" && ext != ".otf" && ext != ".ttc")) continue;
        const std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
        std::string error;
        if (!Font::Load(rel, &error)) problems.push_back(ContentError{contentDir_ + "/" + rel, "", error});
    }
    return problems;
}

Scene& DesktopApp::GetScene()
{
    return app_->GetScene();
}

}  // namespace engine
