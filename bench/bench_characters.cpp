// Character stress: one frame of game logic and physics (headless, one core) with
// 250, 500 and 1,000 enemies standing in a grid while the player runs a 10 m circle
// through them with 8 of them tethered, and the heap traffic of that frame once
// the scene is warm.
//
// The far crowd: the 1,000-enemy scene drawn to the null device by a camera that
// follows the player as the game's does, alone and with 3,000 more enemies
// standing idle far behind the camera; the difference over 3,000 is what one far,
// unseen enemy costs a frame.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "CharacterStress.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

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

constexpr int kFarCrowd = 3000;

/// The 1,000-enemy scene drawn (null device) by a camera placed as the game's rig
/// places it (8 m up, 9 m behind, 26 degrees down), with `far` more enemies idle
/// 120 m behind the player's circle.
struct SeenCrowd {
    explicit SeenCrowd(int far) : s(1000)
    {
        engine::Scene& scene = s.GetScene();
        renderer = engine::Renderer::Attach(scene);
        camera = scene.CreateObject("Camera");
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->fieldOfView = 50;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 120;
        cam->isMain = true;
        engine::Object* sun = scene.CreateObject("Sun");
        sun->GetNode().SetEulerAngles({50, -30, 0});
        sun->AddComponent<engine::Light>();
        if (far > 0) s.AddCrowd(far, glm::vec3(0.0f, 0.0f, -120.0f));
    }
    void Frame()
    {
        camera->GetNode().SetPosition(s.PlayerPosition() + glm::vec3(0.0f, 8.0f, -9.0f));
        camera->GetNode().SetEulerAngles({26, 0, 0});
        s.Frame();
    }
    bench::CharacterStress s;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Object* camera = nullptr;
};

static void BM_SeenCrowdFrame(benchmark::State& state)
{
    SeenCrowd c(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmupFrames; ++i) c.Frame();
    for (auto _ : state) c.Frame();
    state.counters["enemies"] = c.s.EnemyCount();
    state.counters["drawCalls"] = c.renderer->LastFrameStats().drawCalls;
    state.counters["instances"] = c.renderer->LastFrameStats().instances;
    if (c.s.TetheredCount() != bench::CharacterStress::kTethered || c.s.PlayerDead() || c.s.DeadCount() != 0)
        state.SkipWithError("the scene did not keep its 8 tethers, its player or its enemies");
}
BENCHMARK(BM_SeenCrowdFrame)
    ->Arg(0)
    ->Arg(kFarCrowd)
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

    SeenCrowd c(0);
    for (int i = 0; i < kWarmupFrames; ++i) c.Frame();
    const long long drawn = bench::CountAllocations([&c] {
        for (int i = 0; i < kMeasuredFrames; ++i) c.Frame();
    });
    bench::PrintAllocationsPerFrame("drawn frame (1,000 enemies, 8 tethered)", drawn, kMeasuredFrames);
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
    targets.push_back({"BM_SeenCrowdFrame/0_median", "drawn frame, 1,000 enemies, 8 tethered", 1, 0});
    targets.push_back({"BM_SeenCrowdFrame/" + std::to_string(kFarCrowd) + "_median",
                       "drawn frame, 1,000 enemies and 3,000 far ones", 1, 0});
    bench::MedianReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    const double seen = reporter.TimeNs("BM_SeenCrowdFrame/0_median");
    const double far = reporter.TimeNs("BM_SeenCrowdFrame/" + std::to_string(kFarCrowd) + "_median");
    if (seen > 0 && far > 0)
        std::printf("far crowd: %.3f us per far enemy a frame (target: at most 0.3 us) %s\n",
                    (far - seen) / kFarCrowd / 1000.0, (far - seen) / kFarCrowd <= 300.0 ? "ok" : "MISSED");
    PrintAllocationsPerFrame();
    benchmark::Shutdown();
    return 0;
}
