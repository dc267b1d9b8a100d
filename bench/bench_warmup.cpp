// Level warm-up: CoreController::Warmup of a typical level on the shipped content
// (the previous run released, the ambiance applied, the level drawn, its sections
// (all of them when played in sequence, the shipped setting; else the first)
// copied with its ground tiles and replacement buildings), then the frame
// that removes the previous section.
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "StartGame.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/characters/Building.h"
#include "game/core/CoreController.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"

namespace {

struct MainScene {
    MainScene() : game(bench::StartGame()), app(game->App())
    {
        core = app.GetScene().FindComponent<CoreController>();
        app.Step(1.0 / 60);
    }
    std::unique_ptr<engine::DesktopApp> game;
    engine::Application& app;
    CoreController* core = nullptr;
};

}  // namespace

static void BM_WarmupTypicalLevel(benchmark::State& state)
{
    MainScene s;
    s.core->WarmupSeeded(3, 11);
    s.app.Step(1.0 / 60);
    for (auto _ : state) {
        s.core->WarmupSeeded(3, 11);
        s.app.Step(1.0 / 60);  // the previous section goes at the end of this frame
    }
}
BENCHMARK(BM_WarmupTypicalLevel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_WarmupTypicalLevel", "warm-up of level 3 (its sections, ground and buildings) and its frame", 1, 5e6},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    benchmark::Shutdown();
    return 0;
}
