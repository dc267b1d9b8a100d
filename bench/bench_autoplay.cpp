// A typical level played by the autoplay bot, headless (no renderer): the cost of a
// frame of game logic and physics while the run is played, and the heap allocations
// per frame once the level is warm.
//
// The level (level 3, seed 11) is played from its warm-up to its end again and
// again. The first play fills the pools and caches; the frames of the later plays
// are measured, except the warm-up frame and the frame after it (which builds and
// removes a section). The figure is the median frame. Allocations are counted from
// half a second into each play (the ground's meshes are merged 0.1 s after the
// warm-up); the frames that still allocate are the event frames that make new
// objects (an effect copy past its pool's size) and the run's end (the analytics
// events of the finished game). Only the main thread is counted (see
// AllocationCounter.h); TF_BENCH_ALLOC_TRACE=1 prints the stack of each allocation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "BotGame.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/app/AutoplayBot.h"
#include "game/characters/InputController.h"
#include "game/core/CoreController.h"

namespace {

constexpr std::int64_t kLevel = 3;
constexpr int kSeed = 11;
constexpr double kFrame = 1.0 / 60;
constexpr int kMaxRunFrames = 60 * 60;

struct BotLevel : bench::BotGame {
    BotLevel() { app.Step(kFrame); }

    /// Warms the level up, starts it and steps the warm-up frame and the one after.
    void Begin()
    {
        core->WarmupSeeded(kLevel, kSeed);
        core->Go();
        app.Step(kFrame);
        app.Step(kFrame);
        frames = 0;
    }

    /// One played frame; false once the run has ended (or ran too long).
    bool PlayFrame()
    {
        if (Ended() || frames >= kMaxRunFrames) return false;
        app.Step(kFrame);
        ++frames;
        return true;
    }

    int frames = 0;
};

}  // namespace

static void BM_BotPlaysTypicalLevel(benchmark::State& state)
{
    BotLevel level;
    level.Begin();
    while (level.PlayFrame()) {
    }
    level.Begin();
    for (auto _ : state) {
        if (!level.PlayFrame()) {
            state.PauseTiming();
            level.Begin();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BotPlaysTypicalLevel)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_BotPlaysTypicalLevel", "bot playing level 3, a frame of logic and physics (mean)", 1, 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();

    // The median frame and the allocations, over three plays after a first one.
    BotLevel level;
    level.Begin();
    while (level.PlayFrame()) {
    }
    std::vector<double> times;
    times.reserve(3 * kMaxRunFrames);
    long long allocations = 0;
    int frames = 0, won = 0, counted = 0, allocating = 0;
    for (int play = 0; play < 3; ++play) {
        level.Begin();
        for (int f = 0;; ++f) {
            bool more = false;
            const auto t0 = std::chrono::steady_clock::now();
            // Counted (and traced) only from half a second in.
            const long long n =
                f < 30 ? (more = level.PlayFrame(), 0) : bench::CountAllocations([&] { more = level.PlayFrame(); });
            const auto t1 = std::chrono::steady_clock::now();
            if (!more) break;
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            ++frames;
            if (f < 30) continue;
            allocations += n;
            allocating += n > 0;
            ++counted;
        }
        won += level.core->GameStateMachine.CurrentState() == &level.core->GS_WON;
    }
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    const double p90 = times.empty() ? 0 : times[times.size() * 9 / 10];
    std::printf(
        "bot playing level 3 (%d frames over 3 plays, %d won, %d flings): median %.3f ms, 90th percentile "
        "%.3f ms per frame (target: at most 0.2 ms) %s\n",
        frames, won, level.bot->Flings(), median, p90, median <= 0.2 ? "ok" : "MISSED");
    bench::PrintAllocationsPerFrame("played frame once the level is warm", allocations, counted);
    std::printf("frames that allocate: %d of %d (the others: 0)\n", allocating, counted);
    return 0;
}
