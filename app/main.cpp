// tetherfling: the command line, then the desktop start-up (engine::DesktopApp with
// the game's AppConfig) and the game's own parts: the play session, the autoplay
// report, --print-level and --check-content.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AutoplayBot.h"
#include "game/app/CommandLine.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlaySession.h"
#include "game/characters/AI.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDef.h"
#include "game/core/LevelPlan.h"

#ifndef TF_DEFAULT_CONTENT_DIR
#define TF_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

constexpr const char* kCoreDefPath = "defs/Core.json";

int CheckContent(const engine::DesktopApp& game)
{
    const std::vector<engine::ContentError> problems = game.CheckContent();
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
        std::printf("%s\n", CommandLine::Help());
        return 0;
    }

    // "content" in the working folder, else the source tree's (a build run from its own folder).
    engine::AppConfig config = GameAppConfig();
    config.contentDirs.push_back(TF_DEFAULT_CONTENT_DIR);
    engine::DesktopApp game(config);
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
    std::vector<engine::Subscription> sessionSubs;  // the autoplay report, dropped before the scene
    StartSession(game.GetScene(), cl, sessionSubs);
    int code = game.Run(cl.frames);
    if (!cl.screenshot.empty() && !game.SaveScreenshot(cl.screenshot, &error)) {
        std::fprintf(stderr, "tetherfling: --screenshot: %s\n", error.c_str());
        code = 1;
    }
    return code;
}
