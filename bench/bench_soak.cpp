// A soak run: the shipped game headless (null renderer, the UI and its screens),
// played by the autoplay bot through the play driver's taps for many levels in a row,
// as `tetherfling --headless --autoplay --levels N` plays them. It prints the resident
// memory (and the C library's heap in use) after the first level, after the first
// level of the last level record, at the middle and at the end, and the distinct
// texts logged at warning level or above over the whole run.
//
// Levels grow with the level records of Core.json (3 sections at first, 8 from the
// last record on, which then repeats for good), and memory follows the largest level
// built, so the run's start figure is taken once the levels stop growing: after the
// first level of the last record (or after the first level when the run does not get
// that far). Targets: memory at the end within 10 % of the start figure, no warnings.
//
//     bench_soak [--levels N]        (or TF_SOAK_LEVELS=N; 1000 by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include "StartGame.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/text/FontAtlas.h"
#include "game/app/AppController.h"
#include "game/app/AutoplayBot.h"
#include "game/app/GameAppConfig.h"
#include "game/app/PlayDriver.h"
#include "game/characters/InputController.h"
#include "game/core/CoreController.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// Resident memory of this process in MiB (second field of /proc/self/statm, in pages).
double ResidentMiB()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Bytes the C library's main heap hands out now, in MiB (0 where it cannot say).
double HeapInUseMiB()
{
#if defined(__GLIBC__)
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

/// The first level index of the last level record: levels stop growing there.
std::int64_t LastRecordStart(const CoreDef& def)
{
    std::int64_t start = 0;
    for (std::size_t i = 0; i + 1 < def.levels.size(); ++i) start += def.levels[i].levelCount;
    return start;
}

int LevelsWanted(int argc, char** argv)
{
    long levels = 1000;
    if (const char* env = std::getenv("TF_SOAK_LEVELS")) levels = std::strtol(env, nullptr, 10);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--levels") == 0) levels = std::strtol(argv[i + 1], nullptr, 10);
    return static_cast<int>(levels < 1 ? 1 : levels > 1000000 ? 1000000 : levels);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int levels = LevelsWanted(argc, argv);

    engine::LogCapture log;  // the run's lines stay off the console; warnings are counted
    std::set<std::string> warnings;
    auto harvest = [&] {
        for (const engine::LogEntry& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning) warnings.insert(e.text);
        log.Clear();  // the capture must not grow with the run
    };

    std::unique_ptr<engine::DesktopApp> game = bench::StartGame(true);
    engine::Application& app = game->App();
    engine::Scene& scene = app.GetScene();
    auto* appController = scene.FindComponent<AppController>();
    auto* core = scene.FindComponent<CoreController>();
    if (!appController || !core) {
        std::fprintf(stderr, "the shipped scene has no AppController or CoreController\n");
        return 1;
    }
    engine::Object* o = scene.CreateObject("Soak");
    o->SetActive(false);
    auto* driver = o->AddComponent<PlayDriver>();
    driver->app = appController;
    driver->levelCount = levels;
    driver->useFirstSeed = true;
    driver->firstSeed = 1;
    driver->pauseBetweenRuns = 1.0f;
    driver->maxRunSeconds = 120.0f;
    auto* bot = o->AddComponent<AutoplayBot>();
    bot->core = core;
    bot->input = scene.FindComponent<InputController>();
    o->SetActive(true);

    const std::int64_t steadyLevel = core->def ? LastRecordStart(*core->def) : 0;
    const double atLaunch = ResidentMiB();
    double first = 0, steady = 0, middle = 0, heapSteady = 0;
    std::int64_t steadyAt = 0;
    int won = 0, lost = 0, timedOut = 0;
    size_t seen = 0;
    long long frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    while (!driver->Finished() && !app.QuitRequested()) {
        app.Step(kFrame);
        ++frames;
        if (driver->Results().size() == seen) continue;
        for (; seen < driver->Results().size(); ++seen) {
            const PlayDriver::Outcome outcome = driver->Results()[seen].outcome;
            won += outcome == PlayDriver::Outcome::WON;
            lost += outcome == PlayDriver::Outcome::LOST;
            timedOut += outcome == PlayDriver::Outcome::TIMEOUT;
        }
        harvest();
        if (seen % 10 == 0) {
            std::fprintf(stderr, "%zu levels, %.1f MiB, heap in use %.1f MiB, font atlas %d px\n", seen, ResidentMiB(),
                         HeapInUseMiB(), engine::FontAtlas::Instance().Size());
        }
        if (seen == 1) first = ResidentMiB();
        if (steady == 0 && driver->Results().back().level >= steadyLevel) {
            steady = ResidentMiB();
            heapSteady = HeapInUseMiB();
            steadyAt = static_cast<std::int64_t>(seen);
        }
        if (seen == static_cast<size_t>((levels + 1) / 2) && middle == 0) middle = ResidentMiB();
    }
    harvest();
    const double end = ResidentMiB();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("soak: %zu levels headless (%d won, %d lost, %d timed out), %lld frames in %.1f s\n", seen, won, lost,
                timedOut, frames, seconds);
    if (steady == 0) {
        steady = first;
        steadyAt = 1;
        heapSteady = HeapInUseMiB();
    }
    const double growth = steady > 0 ? (end - steady) / steady * 100 : 0;
    std::printf(
        "resident memory: %.1f MiB at launch, %.1f MiB after the first level, %.1f MiB at the start (after %lld "
        "levels, the first of level %lld on), %.1f MiB at the middle, %.1f MiB at the end: %+.1f %% from the start "
        "(target: within 10 %%) %s\n",
        atLaunch, first, steady, static_cast<long long>(steadyAt), static_cast<long long>(steadyLevel + 1), middle, end,
        growth, growth <= 10 && growth >= -10 ? "ok" : "MISSED");
    std::printf("heap in use: %.1f MiB at the start, %.1f MiB at the end\n", heapSteady, HeapInUseMiB());
    std::printf("distinct warnings: %zu (target: 0) %s\n", warnings.size(), warnings.empty() ? "ok" : "MISSED");
    for (const std::string& w : warnings) std::printf("  %s\n", w.c_str());
    return 0;
}
