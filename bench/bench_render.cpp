// Rendering benchmarks: the cost of submitting a frame of 300 objects in 20
// mesh-material pairs to the null device, its draw calls, and the heap
// allocations of warm frames (with a line and a running particle system).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace {

constexpr int kObjects = 300;

/// 300 objects: five primitives × four materials, every one casting a shadow,
/// seen by a camera under a directional light.
struct RenderScene {
    RenderScene()
    {
        engine::Time::Reset();
        auto& scene = app.GetScene();
        // Attached without naming a device; the draw-call count further down relies on this giving
        // a NullDevice.
        renderer = engine::Renderer::Attach(scene);
        engine::Object* cam = scene.CreateObject("Camera");
        cam->GetNode().SetPosition({8, 12, -15});
        cam->GetNode().LookAt({8, 0, 8});
        cam->AddComponent<engine::Camera>();
        engine::Object* sun = scene.CreateObject("Sun");
        sun->GetNode().SetEulerAngles({50, -30, 0});
        sun->AddComponent<engine::Light>();
        const engine::PrimitiveType meshes[] = {engine::PrimitiveType::Box, engine::PrimitiveType::Sphere,
                                                engine::PrimitiveType::Capsule, engine::PrimitiveType::Cylinder,
                                                engine::PrimitiveType::Cone};
        for (int i = 0; i < 4; ++i) materials.push_back(std::make_shared<engine::Material>("Lit"));
        for (int i = 0; i < kObjects; ++i) {
            engine::Object* o = scene.CreateObject("Thing");
            // Rows of 17, one unit apart: the last object, 299, stands at x = 10, z = 17.
            o->GetNode().SetPosition({float(i % 17), 0.5f, float(i / 17)});
            o->AddComponent<engine::MeshFilter>()->SetPrimitive(meshes[i % 5]);
            auto* r = o->AddComponent<engine::MeshRenderer>();
            // The mesh changes with each object and the material after every five, so 20 objects
            // in a row cover all 20 pairs. Object 27 gets mesh 27 % 5 = 2 and material (27 / 5) %
            // 4 = 1. The four materials have equal settings and differ only as objects.
            r->SetSharedMaterial(materials[static_cast<size_t>((i / 5) % 4)]);
            r->castShadows = true;
        }
    }
    // Declared before the renderer on purpose: members are destroyed in reverse order, so the
    // renderer goes while the app's scene is still there.
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    std::vector<std::shared_ptr<engine::Material>> materials;
};

}  // namespace

// One frame's submission: collecting, sorting, grouping, shadows and the device calls.
static void BM_RenderSubmission300Objects(benchmark::State& state)
{
    // Render is called directly and no frame is stepped, so the time holds no component updates.
    RenderScene s;
    // An untimed first render keeps one-time setup out of the measurement.
    s.renderer->Render();
    for (auto _ : state) s.renderer->Render();
    state.counters["drawCalls"] = s.renderer->LastFrameStats().drawCalls;
}
BENCHMARK(BM_RenderSubmission300Objects)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the same scene (every pass, the render included).
static void BM_HeadlessFrame300Objects(benchmark::State& state)
{
    RenderScene s;
    // The first step does the work that happens only once, so it stays outside the timed loop.
    s.app.Step(1.0 / 60);
    for (auto _ : state) s.app.Step(1.0 / 60);
}
BENCHMARK(BM_HeadlessFrame300Objects)->Unit(benchmark::kMicrosecond);

// Works on a scene of its own, apart from the timed ones: it warms the scene, reads the counts of
// the last warm frame, then counts allocations over further frames.
static void PrintDrawCallsAndAllocations()
{
    RenderScene s;
    auto& scene = s.app.GetScene();
    engine::Object* tether = scene.CreateObject("Tether");
    tether->AddComponent<engine::LineRenderer>()->SetPositions({0, 0, 0}, {4, 1, 4});
    auto* sparks = scene.CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
    // 60 particles a second that live for one second level off at about 60 alive, plus those of
    // the burst. The 120 warm frames cover two seconds, so that level is reached before anything
    // is counted.
    sparks->rateOverTime = 60;
    sparks->startLifetime = 1;
    sparks->bursts = {{0.5f, 20}};
    for (int i = 0; i < 120; ++i) s.app.Step(1.0 / 60);  // warm: buffers sized

    // A reference into the renderer, so it is printed before the 600 further frames can change
    // what it shows.
    const engine::RenderStats& stats = s.renderer->LastFrameStats();
    int meshCalls = 0;  // without the line and the particles
    // The cast is unchecked and holds only while RenderScene attaches the renderer to a
    // NullDevice. Giving the scene another device means changing this loop too. Only Batch calls
    // are counted.
    for (const auto& c : static_cast<engine::NullDevice&>(s.renderer->Device()).Calls())
        if (c.kind == engine::NullDevice::CallKind::Batch) ++meshCalls;
    std::printf("draw calls, 300 objects in 20 mesh-material pairs (with blob shadows): %d (target: at most 25) %s\n",
                meshCalls, meshCalls <= 25 ? "ok" : "MISSED");
    std::printf("triangles per frame: %lld, instances: %d\n", static_cast<long long>(stats.triangles), stats.instances);

    const int frames = 600;
    // 600 frames are ten seconds of scene time, so particles keep being born and dying while
    // allocations are counted. The total is then reported per frame.
    const long long n = bench::CountAllocations([&] {
        for (int i = 0; i < frames; ++i) s.app.Step(1.0 / 60);
    });
    bench::PrintAllocationsPerFrame("warm frame (300 objects, a line, a running particle system)", n, frames);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names must stay equal to those of the registered benchmark functions, since they tie a
    // target to its result.
    bench::TargetReporter reporter({
        {"BM_RenderSubmission300Objects", "frame submission, 300 objects in 20 mesh-material pairs, null device", 1,
         200000},
        {"BM_HeadlessFrame300Objects", "whole headless frame, 300 objects", 1, 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    // Runs after the timed benchmarks, even when a filter skips them. A missed target is only
    // printed; the exit code stays 0.
    PrintDrawCallsAndAllocations();
    benchmark::Shutdown();
    return 0;
}
