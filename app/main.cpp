// tetherfling: command line and start-up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlRumble.h"
#include "engine/reflect/Fields.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "game/app/AutoplayBot.h"
#include "game/app/CommandLine.h"
#include "game/app/PlaySession.h"
#include "game/characters/AI.h"
#include "game/characters/Building.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/LevelPlan.h"
#include "game/core/Section.h"

#ifndef TF_DEFAULT_CONTENT_DIR
#define TF_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

/// The content folder: --content, else "content" beside the working folder, else the
/// source tree's (a build run from its own folder).
std::string FindContent(const CommandLine& cl)
{
    if (!cl.contentDir.empty()) return cl.contentDir;
    std::error_code ec;
    if (std::filesystem::is_directory("content/scenes", ec)) return "content";
    return TF_DEFAULT_CONTENT_DIR;
}

constexpr const char* kCoreDefPath = "defs/Core.json";

int CheckContent()
{
    auto problems = engine::Assets::CheckAll();
    for (const auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (problems.empty()) {
        std::printf("content OK: %s\n", engine::Assets::ContentRoot().c_str());
        return 0;
    }
    std::printf("%zu problem%s found in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                engine::Assets::ContentRoot().c_str());
    return 1;
}

/// Prints the sections of a level, in playing order with their mirror flags.
int PrintLevel(std::int64_t levelIdx, int seed)
{
    std::vector<engine::ContentError> errors;
    auto def = engine::Assets::Load<CoreDef>(kCoreDefPath, &errors);
    if (!def) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        std::fprintf(stderr, "tetherfling: --print-level: cannot read %s\n", kCoreDefPath);
        engine::Assets::Clear();
        return 1;
    }
    std::printf("%s\n", LevelPlan::ToJson(levelIdx, seed, LevelPlan::Plan(*def, levelIdx, seed)).dump(2).c_str());
    def.reset();
    engine::Assets::Clear();
    return 0;
}

/// The levels to play: from --level (0), the first with --seed when given. With
/// --autoplay the bot plays --levels N levels (1 by default) once each, a line per
/// level and a summary are printed, and the game quits after the last; otherwise the
/// session goes on for as long as the game runs (the next level after a win, the
/// same one again after a loss).
PlaySession* StartSession(engine::Scene& scene, const CommandLine& cl, std::vector<engine::Subscription>& subs)
{
    CoreController* core = scene.FindComponent<CoreController>();
    if (!core) {
        if (cl.level || cl.autoplay) engine::Log::Warning("The scene has no CoreController: nothing to play");
        return nullptr;
    }
    engine::Object* o = scene.CreateObject("PlaySession");
    o->SetActive(false);  // fields first: it starts the first level on its first frame
    auto* session = o->AddComponent<PlaySession>();
    session->core = core;
    session->firstLevel = cl.level.value_or(0);
    if (cl.seed) {
        session->useFirstSeed = true;
        session->firstSeed = *cl.seed;
        // The characters' own draws follow the seed too, so a seeded session replays.
        Player::EjectRandom() = Varn::Toolkit::SeededRandom(*cl.seed);
        AI::HookRandom() = Varn::Toolkit::SeededRandom(*cl.seed);
    }
    if (cl.autoplay) {
        session->levelCount = static_cast<int>(std::min<std::int64_t>(cl.levels > 0 ? cl.levels : 1, 1000000));
        session->advanceOnLoss = true;
        session->pauseBetweenRuns = 1.0f;
        session->maxRunSeconds = 120.0f;
        auto* bot = o->AddComponent<AutoplayBot>();
        bot->core = core;
        bot->input = scene.FindComponent<InputController>();
        std::printf("autoplay: %d level%s from level %lld\n", session->levelCount, session->levelCount == 1 ? "" : "s",
                    static_cast<long long>(session->firstLevel));
        subs.push_back(session->onResult.Subscribe([](const PlaySession::Result& r) {
            std::printf("level %-4lld %-8s score %-6lld %7.1f s\n", static_cast<long long>(r.level),
                        PlaySession::OutcomeName(r.outcome), static_cast<long long>(r.score), r.seconds);
            std::fflush(stdout);
        }));
        subs.push_back(session->onFinished.Subscribe([session] {
            int won = 0;
            long long score = 0;
            double seconds = 0;
            for (const PlaySession::Result& r : session->Results()) {
                won += r.outcome == PlaySession::Outcome::WON;
                score += r.score;
                seconds += r.seconds;
            }
            std::printf("autoplay: won %d of %zu levels, total score %lld, %.1f s of game time\n", won,
                        session->Results().size(), score, seconds);
            std::fflush(stdout);
            if (engine::Application* app = engine::Application::Current()) app->Quit(0);
        }));
    }
    o->SetActive(true);
    return session;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!CommandLine::Parse(args, cl, error)) {
        std::fprintf(stderr, "tetherfling: %s. %s\n", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.help) {
        std::printf("%s\n", CommandLine::Usage());
        return 0;
    }

    std::string content = FindContent(cl);
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
        std::fprintf(stderr, "tetherfling: content folder '%s' not found\n", content.c_str());
        return 2;
    }
    engine::Assets::SetContentRoot(content);
    if (cl.checkContent) {
        const int checked = CheckContent();
        engine::Assets::Clear();
        return checked;
    }

    if (cl.levels > 0 && !cl.autoplay) {
        std::fprintf(stderr, "tetherfling: --levels goes with --autoplay. %s\n", CommandLine::Usage());
        return 2;
    }
    if (cl.printLevel) return PrintLevel(*cl.printLevel, cl.seed.value_or(0));

    if (!cl.dataDir.empty()) {
        std::string derr;
        if (!engine::Storage::CreateDirectories(cl.dataDir, &derr)) {
            std::fprintf(stderr, "tetherfling: --data-dir: %s\n", derr.c_str());
            return 2;
        }
        engine::Storage::SetPersistentDataPath(cl.dataDir);
    }
    if (!cl.lang.empty()) engine::Device::SetSystemLanguage(cl.lang);
    engine::Device::SetEditor(cl.editor);

    int code = 0;
    {
        engine::Application app;
        // The window and its GL context belong to the app (its backend); the renderer
        // and its device are made after it and go before it.
        engine::GLDevice* gl = nullptr;
        engine::SdlBackend* sdl = nullptr;  // the window, for the debug overlay
        std::unique_ptr<engine::RenderDevice> device;
        if (!cl.headless) {
            engine::SdlBackend::Options window;
            window.width = cl.width;
            window.height = cl.height;
            window.allowOffscreen = !cl.screenshot.empty();  // a picture needs no one to see the window
            std::string why;
            auto backend = engine::SdlBackend::Create(window, &why);
            if (backend) {
                auto glDevice = std::make_unique<engine::GLDevice>();
                if (glDevice->Ok()) {
                    int w = 0, h = 0;
                    backend->DrawableSize(w, h);
                    engine::Log::Info("Window {0}x{1}: {2}", w, h, glDevice->VersionString());
                    gl = glDevice.get();
                    device = std::move(glDevice);
                    sdl = backend.get();
                    app.SetBackend(std::move(backend));
                } else {
                    why = glDevice->Error();
                }
            }
            if (!device) {
                std::printf("No display found: playing headless\n");
                std::fflush(stdout);
                if (!why.empty()) std::fprintf(stderr, "tetherfling: %s\n", why.c_str());
            }
        }
        if (!device) device = std::make_unique<engine::NullDevice>();
        if (!cl.screenshot.empty() && !gl) {
            std::fprintf(stderr, "tetherfling: --screenshot needs a window (nothing is drawn headless)\n");
            engine::Assets::Clear();
            return 1;
        }
        if (gl && !cl.screenshot.empty()) gl->SetKeepFramePixels(true);
        std::vector<engine::ContentError> problems;
        if (!engine::Assets::LoadScene(cl.scene, app.GetScene(), &problems)) {
            for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
            std::fprintf(stderr, "tetherfling: cannot start: the scene '%s' has %zu problem%s\n", cl.scene.c_str(),
                         problems.size(), problems.size() == 1 ? "" : "s");
            engine::Assets::Clear();
            return 1;
        }
        std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Attach(app.GetScene(), std::move(device));
        // The scene's canvases, drawn over the 3D view (headless too: the null device
        // counts their draws and ray casts work without a window).
        auto ui = std::make_unique<engine::UILayer>(*renderer);
        std::vector<engine::Subscription> sessionSubs;  // the autoplay report, dropped with the scene below
        StartSession(app.GetScene(), cl, sessionSubs);
        // Debug overlay (windowed only): F1 shows it, TF_DEBUG_OVERLAY=1 from the start.
        // It goes before the renderer and the window (see the end of this block).
        std::unique_ptr<engine::DebugOverlay> overlay;
        if (sdl) {
            overlay = std::make_unique<engine::DebugOverlay>();
            overlay->AttachWindow(*sdl);
            const char* shown = std::getenv("TF_DEBUG_OVERLAY");
            overlay->SetVisible(shown && std::string(shown) == "1");
            renderer->AddLayer(overlay.get(), engine::Renderer::kDebugOverlayOrder);
        }
        if (sdl) engine::SdlRumble::Install();  // vibration: game controller rumble, windowed only
        engine::Audio::Init(gl == nullptr);
        engine::Audio::AttachTo(app.GetScene());
        code = app.Run(cl.frames);
        engine::Audio::DetachFrom(app.GetScene());
        engine::Audio::Shutdown();
        engine::Rumble::SetBackend(nullptr);  // vibration: controller rumble off with the window
        engine::Preferences::Save();
        if (!cl.screenshot.empty()) {
            std::vector<std::uint8_t> pixels;
            int w = 0, h = 0;
            std::string error;
            if (!renderer->Device().ReadPixels(pixels, w, h)) error = "no frame was drawn";
            if (error.empty()) engine::WritePng(cl.screenshot, pixels, w, h, &error);
            if (!error.empty()) {
                std::fprintf(stderr, "tetherfling: --screenshot: %s\n", error.c_str());
                code = 1;
            } else {
                engine::Log::Info("Screenshot {0}x{1} written to {2}", w, h, cl.screenshot);
            }
        }
        if (overlay) {  // the debug overlay: off the renderer, then off the window
            renderer->RemoveLayer(overlay.get());
            overlay.reset();
        }
        sessionSubs.clear();
        ui.reset();
        renderer.reset();
    }
    engine::Assets::Clear();
    return code;
}
