// tetherfling: the command line, then the desktop start-up (engine::DesktopApp with
// the game's AppConfig) and the game's own parts: the stand-in advertising SDK in
// the fill state --ads asks for, the play driver and the autoplay report, the section
// played alone (--section), --print-level and --check-content.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AppController.h"
#include "game/app/AutoplayBot.h"
#include "game/app/CommandLine.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlayDriver.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "game/characters/AI.h"
#include "game/characters/AiSpawner.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/LevelPlan.h"
#include "game/core/Section.h"
#include "publishing/sdk/AdvertisingSdk.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

// The page's side (web/index.html sets the Module's hooks).
EM_JS(void, TfWebMountData, (const char* path), {
    var dir = UTF8ToString(path);
    try {
        FS.mkdir(dir);
    } catch (e) {
        // already there
    }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(
        true, function(err) {
            if (err) console.error('tetherfling: reading the saved data from IndexedDB failed: ' + err);
            _tf_web_start();
        });
});
EM_JS(void, TfWebTellStarted, (), {
    Module.tfStarted = true;
    Module.tfStartedAt = performance.now();  // ms since the page began loading
    if (Module.tfOnStart) Module.tfOnStart();
});
EM_JS(void, TfWebTellQuit, (int code), {
    Module.tfQuit = code;
    if (Module.tfOnQuit) Module.tfOnQuit(code);
});
#endif

#ifndef TF_DEFAULT_CONTENT_DIR
#define TF_DEFAULT_CONTENT_DIR "content"
#endif

// SDL keeps a D-Bus connection it never gives back; not ours to fix (read only by a
// build with AddressSanitizer, as in the tests' window helper).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

constexpr const char* kCoreDefPath = "defs/Core.json";

/// The game's own checks of the level plan: spawners of CoreDef.sections that
/// would put an enemy inside the clear radius around a start tile.
void CheckSections(const std::string& contentDir, std::vector<engine::ContentError>& problems)
{
    std::vector<engine::ContentError> errors;
    auto def = engine::Assets::Load<CoreDef>(kCoreDefPath, &errors);
    if (!def) return;  // already reported by the file check
    for (size_t i = 0; i < def->sections.size(); ++i) {
        const Section* section = def->sections[i].Get();
        if (!section) continue;
        for (const AiSpawner::NearStartPoint& p : AiSpawner::NearStart(*section, *def)) {
            char what[256];
            std::snprintf(what, sizeof what,
                          "section %s: AiSpawner %s spawns at (%.1f, %.1f), %.1f from a start tile, inside "
                          "startClearRadius %.1f",
                          section->GetName().c_str(), p.spawner.c_str(), p.point.x, p.point.z, p.distance,
                          def->startClearRadius);
            problems.push_back(
                engine::ContentError{contentDir + "/" + kCoreDefPath, "/sections/" + std::to_string(i), what});
        }
    }
}

int CheckContent(const engine::DesktopApp& game)
{
    std::vector<engine::ContentError> problems = game.CheckContent();
    if (problems.empty()) CheckSections(game.ContentDir(), problems);
    for (const auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (problems.empty()) {
        std::printf("content OK: %s\n", game.ContentDir().c_str());
        return 0;
    }
    std::printf("%zu problem%s found in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                game.ContentDir().c_str());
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

/// The section template of `def.sections` whose object name is `name` (as written).
Section* FindSection(const CoreDef& def, const std::string& name)
{
    for (const engine::Ref<Section>& s : def.sections)
        if (Section* section = s.Get(); section && section->GetName() == name) return section;
    return nullptr;
}

/// "Straight, Plaza, ...": the names --section takes.
std::string SectionNames(const CoreDef& def)
{
    std::string names;
    for (const engine::Ref<Section>& s : def.sections)
        if (const Section* section = s.Get()) names += (names.empty() ? "" : ", ") + section->GetName();
    return names;
}

/// --section: refused before anything starts when the definitions have no such section
/// (a definitions file that does not load is left to the start to report).
bool CheckSectionName(const std::string& name, std::string& error)
{
    std::vector<engine::ContentError> problems;
    auto def = engine::Assets::Load<CoreDef>(kCoreDefPath, &problems);
    if (!def || FindSection(*def, name)) return true;
    error = "--section expects the name of one of the sections of " + std::string(kCoreDefPath) + " (" +
            SectionNames(*def) + "), got '" + name + "'";
    return false;
}

/// Hands the section over to the running game once the application controller's
/// first frame has warmed up the saved level (the main menu shows): the same path as
/// the editor's test action, so the run restarts into the section at the next frame.
engine::Routine TestSectionOnceRunning(engine::Ref<Section> section, bool mirrorX, bool mirrorZ)
{
    co_await engine::NextFrame{};
    if (section) Section::TestSection(section.Get(), mirrorX, mirrorZ);
}

/// --section NAME: true when the game will start the run into that section itself.
bool StartSection(engine::Scene& scene, const CommandLine& cl)
{
    AppController* app = scene.FindComponent<AppController>();
    CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) return false;  // StartDriver says so
    const CoreDef* def = core->CoreDef();
    Section* section = def ? FindSection(*def, cl.section) : nullptr;
    if (!section) {
        engine::Log::Error("The scene's definitions have no section {0}: nothing to test", cl.section);
        return false;
    }
    app->StartRoutine(TestSectionOnceRunning(engine::Ref<Section>(section), cl.mirrorX, cl.mirrorZ));
    return true;
}

/// The runs are played through the screens. --level N makes N the saved level first;
/// --seed seeds the first warm-up (and the characters' draws). With --autoplay the bot
/// plays --levels N runs (1 by default) by tapping the screens' controls and steering
/// with injected touches; a line per run and a summary are printed, and the game
/// quits after the last. Without it a person plays.
PlayDriver* StartDriver(engine::Scene& scene, const CommandLine& cl, bool gameStartsFirstRun,
                        std::vector<engine::Subscription>& subs)
{
    AppController* app = scene.FindComponent<AppController>();
    CoreController* core = app ? app->coreGame.Get() : nullptr;
    if (!core) {
        if (cl.level || cl.autoplay || !cl.section.empty())
            engine::Log::Warning("The scene has no AppController with a core: nothing to play");
        return nullptr;
    }
    if (cl.level) {
        if (SavedDataController* saved = app->savedDataController.Get()) {
            saved->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, *cl.level);
            saved->SaveData();
        }
    }
    if (cl.seed) {
        // The characters' own draws follow the seed too, so a seeded session replays.
        Player::EjectRandom() = Varn::Toolkit::SeededRandom(*cl.seed);
        AI::HookRandom() = Varn::Toolkit::SeededRandom(*cl.seed);
        if (!cl.autoplay) core->WarmupSeeded(app->GetPlayerLevel(), *cl.seed);
    }
    if (!cl.autoplay) return nullptr;
    engine::Object* o = scene.CreateObject("PlayDriver");
    o->SetActive(false);  // fields first
    auto* driver = o->AddComponent<PlayDriver>();
    driver->app = app;
    driver->gameStartsFirstRun = gameStartsFirstRun;
    if (cl.seed) {
        driver->useFirstSeed = true;
        driver->firstSeed = *cl.seed;
    }
    {
        driver->levelCount = static_cast<int>(std::min<std::int64_t>(cl.levels > 0 ? cl.levels : 1, 1000000));
        driver->pauseBetweenRuns = 1.0f;
        driver->maxRunSeconds = 120.0f;
        auto* bot = o->AddComponent<AutoplayBot>();
        bot->core = core;
        bot->input = scene.FindComponent<InputController>();
        std::printf("autoplay: %d run%s from level %lld\n", driver->levelCount, driver->levelCount == 1 ? "" : "s",
                    static_cast<long long>(app->GetPlayerLevel()));
        subs.push_back(driver->onResult.Subscribe([](const PlayDriver::Result& r) {
            std::printf("level %-4lld %-8s score %-6lld %7.1f s%s\n", static_cast<long long>(r.level),
                        PlayDriver::OutcomeName(r.outcome), static_cast<long long>(r.score), r.seconds,
                        r.revived ? "  (revived)" : "");
            std::fflush(stdout);
        }));
        subs.push_back(driver->onFinished.Subscribe([driver, app] {
            int won = 0;
            long long score = 0;
            double seconds = 0;
            for (const PlayDriver::Result& r : driver->Results()) {
                won += r.outcome == PlayDriver::Outcome::WON;
                score += r.score;
                seconds += r.seconds;
            }
            std::printf(
                "autoplay: won %d of %zu levels, total score %lld, %.1f s of game time; saved level %lld, "
                "coins %lld\n",
                won, driver->Results().size(), score, seconds, static_cast<long long>(app->GetPlayerLevel()),
                static_cast<long long>(app->GetCurrencies()));
            std::fflush(stdout);
            if (engine::Application* a = engine::Application::Current()) a->Quit(0);
        }));
    }
    o->SetActive(true);
    return driver;
}

/// What the start-up keeps alive while frames run: the browser's frames come after
/// main has returned.
struct Game {
    CommandLine cl;
    std::unique_ptr<engine::DesktopApp> app;
    std::vector<engine::Subscription> driverSubs;  // the autoplay report, dropped before the scene
    std::int64_t frames = 0;
};

/// Everything up to the first frame. Answers -1 when the game is to run frames,
/// else the exit code (a check done, or a start that failed).
int StartGame(Game& g)
{
    const CommandLine& cl = g.cl;
    std::string error;
    // "content" in the working folder, else the source tree's (a build run from its own folder).
    engine::AppConfig config = GameAppConfig();
    config.contentDirs.push_back(TF_DEFAULT_CONTENT_DIR);
    g.app = std::make_unique<engine::DesktopApp>(config);
    engine::DesktopApp& game = *g.app;
    engine::DesktopApp::Options options;
    options.headless = cl.headless;
    options.width = cl.width;
    options.height = cl.height;
    options.keepLastFrame = !cl.screenshot.empty();
    options.contentDir = cl.contentDir;
    options.scene = cl.scene;
    options.dataDir = cl.dataDir;
    options.language = cl.lang;
    options.editor = cl.editor;
    if (!game.SetUp(options, &error)) {
        std::fprintf(stderr, "tetherfling: %s\n", error.c_str());
        return 2;
    }
    if (cl.checkContent) return CheckContent(game);
    if (cl.printLevel) return PrintLevel(*cl.printLevel, cl.seed.value_or(0));
    if (!cl.section.empty() && !CheckSectionName(cl.section, error)) {
        std::fprintf(stderr, "tetherfling: %s. %s\n", error.c_str(), CommandLine::Usage());
        return 2;
    }

    // Our stand-in behind the advertising interface (a port installs its platform's SDK).
    VARN::Sdk::AdvertisingSdk::Set(
        VARN::Sdk::StandInAdvertisingSdk::Create(VARN::Sdk::StandInAdvertisingSdk::ParseFillState(cl.ads).value_or(
            VARN::Sdk::StandInAdvertisingSdk::FillState::Ready)));

    std::vector<engine::ContentError> problems;
    if (!game.Start(&error, &problems)) {
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "tetherfling: %s\n", error.c_str());
        return 1;
    }
    if (!cl.headless && !game.Windowed()) {
        std::printf("No display found: playing headless\n");
        std::fflush(stdout);
        if (!game.WindowError().empty()) std::fprintf(stderr, "tetherfling: %s\n", game.WindowError().c_str());
    }
    const bool sectionRun = !cl.section.empty() && StartSection(game.GetScene(), cl);
    if (!StartDriver(game.GetScene(), cl, sectionRun, g.driverSubs) && cl.autoplay) {
        std::fprintf(stderr, "tetherfling: --autoplay: the scene has nothing to play (no AppController with a core)\n");
        return 1;
    }
    return -1;
}

/// After the last frame: the screenshot asked for; the exit code.
int EndGame(Game& g, int code)
{
    std::string error;
    if (!g.cl.screenshot.empty() && !g.app->SaveScreenshot(g.cl.screenshot, &error)) {
        std::fprintf(stderr, "tetherfling: --screenshot: %s\n", error.c_str());
        code = 1;
    }
    return code;
}

#ifdef __EMSCRIPTEN__
// The browser calls the frames (one per animation frame) after main has returned.
// The data folder is IndexedDB's: mounted, and read back from there, before the game
// starts; Storage copies it back after each durable write.
constexpr const char* kWebDataDir = "/data";

Game& WebGame()
{
    static Game* game = new Game;  // lives as long as the page
    return *game;
}

void WebEnd(Game& g)
{
    emscripten_cancel_main_loop();
    const int code = EndGame(g, g.app->FinishRun());
    std::printf("tetherfling: quit (%d)\n", code);
    std::fflush(stdout);
    TfWebTellQuit(code);
}

void WebFrame(void* arg)
{
    Game& g = *static_cast<Game*>(arg);
    if (g.app->RunFrame() && (g.cl.frames <= 0 || ++g.frames < g.cl.frames)) return;
    WebEnd(g);
}

/// The page hidden (another tab, the phone's home screen): the game pauses as a
/// phone's does when it goes to the background, at once, since no frame comes while
/// the page is hidden.
EM_BOOL WebVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg)
{
    Game& g = *static_cast<Game*>(arg);
    if (!g.app) return EM_FALSE;
    g.app->App().NotifyPause(e->hidden != 0);
    g.app->App().DeliverNotifications();
    return EM_FALSE;
}

void WebMountData()
{
    TfWebMountData(kWebDataDir);
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
/// The page's hooks (web/index.html): the start once the data folder is read back,
/// and frames stepped by hand (a headless browser holds back animation frames).
extern "C" {
EMSCRIPTEN_KEEPALIVE void tf_web_start()
{
    Game& g = WebGame();
    const int code = StartGame(g);
    if (code >= 0) {
        std::printf("tetherfling: quit (%d)\n", code);
        std::fflush(stdout);
        TfWebTellQuit(code);
        return;
    }
    emscripten_set_visibilitychange_callback(&g, EM_FALSE, WebVisibility);
    emscripten_set_main_loop_arg(WebFrame, &g, 0, EM_FALSE);
    TfWebTellStarted();
}

/// Runs `frames` frames at once, each of 1/60 s (the animation frames go on as well).
/// Answers the frames run (fewer once the game has quit).
EMSCRIPTEN_KEEPALIVE int tf_web_step(int frames)
{
    Game& g = WebGame();
    if (!g.app) return 0;
    int run = 0;
    for (; run < frames && !g.app->App().QuitRequested(); ++run) g.app->Step(1.0 / 60.0);
    return run;
}
}
#endif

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
        std::printf("%s\n", CommandLine::Help());
        return 0;
    }
#ifdef __EMSCRIPTEN__
    Game& g = WebGame();
    g.cl = cl;
    if (g.cl.dataDir.empty()) g.cl.dataDir = kWebDataDir;
    if (g.cl.dataDir == kWebDataDir)
        WebMountData();  // starts the game when IndexedDB has been read
    else
        tf_web_start();
    return 0;  // the runtime lives on: the browser calls the frames
#else
    Game g;
    g.cl = cl;
    const int started = StartGame(g);
    if (started >= 0) return started;
    return EndGame(g, g.app->Run(cl.frames));
#endif
}
