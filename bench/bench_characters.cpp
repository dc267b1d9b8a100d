// Character stress: one frame of game logic and physics (headless, one core) with
// 250, 500 and 1,000 enemies standing in a grid while the player runs a 10 m circle
// through them with 8 of them tethered, and the heap traffic of that frame once
// the scene is warm.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "CharacterStress.h"

namespace {

constexpr int kMeasuredFrames = 600;  // 10 s: one lap of the circle at full speed
// 20 s of play: the tethers reeled in, and the enemies along the player's path met
// (their contacts with the ground and the crowd known to the physics).
constexpr int kWarmupFrames = 2 * kMeasuredFrames;

static void BM_CharacterStressFrame(benchmark::State& state)
{
    const int enemies = static_cast<int>(state.range(0));
    bench::CharacterStress s(enemies);
    for (int i = 0; i < kWarmupFrames; ++i) s.Frame();
    const double lapsBefore = s.Laps();
    for (auto _ : state) s.Frame();
    state.counters["enemies"] = s.EnemyCount();
    state.counters["tethered"] = s.TetheredCount();
    state.counters["dead"] = s.DeadCount();
    state.counters["running"] = s.RunningCount();
    state.counters["laps"] = s.Laps() - lapsBefore;  // run while measured
    const glm::vec3 p = s.PlayerPosition();
    state.counters["player radius"] = std::sqrt(p.x * p.x + p.z * p.z);
    if (s.TetheredCount() != bench::CharacterStress::kTethered || s.PlayerDead() || s.DeadCount() != 0)
        state.SkipWithError("the scene did not keep its 8 tethers, its player or its enemies");
}
BENCHMARK(BM_CharacterStressFrame)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Heap allocations of the warm 1,000-enemy scene's frames, against the target of none.
void PrintAllocationsPerFrame()
{
    bench::CharacterStress s(1000);
    for (int i = 0; i < kWarmupFrames; ++i) s.Frame();
    const long long allocations = bench::CountAllocations([&s] {
        for (int i = 0; i < kMeasuredFrames; ++i) s.Frame();
    });
    bench::PrintAllocationsPerFrame("frame (1,000 enemies, 8 tethered)", allocations, kMeasuredFrames);
}

std::string Name(int enemies)
{
    return "BM_CharacterStressFrame/" + std::to_string(enemies) + "_median";
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<bench::Target> targets;
    for (int n : {250, 500, 1000})
        targets.push_back({Name(n), "frame, " + std::to_string(n) + " enemies, 8 tethered", 1, n == 1000 ? 0.8e6 : 0});
    // The same medians per enemy: flat figures mean the frame grows no faster than the crowd.
    for (int n : {250, 500, 1000})
        targets.push_back({Name(n), "scaling: frame per enemy at " + std::to_string(n), static_cast<double>(n), 0});
    bench::MedianReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    PrintAllocationsPerFrame();
    benchmark::Shutdown();
    return 0;
}
