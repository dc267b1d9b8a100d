// Scene benchmarks: hook dispatch, Instantiate, and the set-up and tear-down of a
// crowd of mesh renderers (each enters and leaves the scene's registry of enabled
// components: flat figures per renderer mean both stay linear in the crowd).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

class BenchSpinner final : public engine::Component {
public:
    ENGINE_COMPONENT(BenchSpinner)
    void Update() override { angle += 0.01f; }
    float angle = 0;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("angle", &BenchSpinner::angle);
    }
};

class BenchLink final : public engine::Component {
public:
    ENGINE_COMPONENT(BenchLink)
    engine::Ref<engine::Node> target;
    float weight = 1;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("target", &BenchLink::target);
        f.Field("weight", &BenchLink::weight);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(BenchSpinner)
ENGINE_REGISTER_COMPONENT(BenchLink)

// One frame's Update pass over 10,000 components; the figure is per component.
static void BM_UpdateDispatchPerComponent(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Application app;
    auto& scene = app.GetScene();
    constexpr int kCount = 10000;
    for (int i = 0; i < kCount / 10; ++i) {
        engine::Object* o = scene.CreateObject("Holder");
        for (int k = 0; k < 10; ++k) o->AddComponent<BenchSpinner>();
    }
    app.Step(1.0 / 60);  // Start pass
    for (auto _ : state) scene.RunUpdate();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdateDispatchPerComponent)->Unit(benchmark::kMicrosecond);

// A whole headless frame (every pass) of the same scene.
static void BM_FramePerComponent(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Application app;
    auto& scene = app.GetScene();
    constexpr int kCount = 10000;
    for (int i = 0; i < kCount / 10; ++i) {
        engine::Object* o = scene.CreateObject("Holder");
        for (int k = 0; k < 10; ++k) o->AddComponent<BenchSpinner>();
    }
    app.Step(1.0 / 60);
    for (auto _ : state) app.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FramePerComponent)->Unit(benchmark::kMicrosecond);

// Instantiate of a 50-node template (outside any scene) into the scene, with a
// reference to remap on every node.
static void BM_Instantiate50Nodes(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Application app;
    engine::Object* proto = engine::Object::Create("Template", nullptr);
    engine::Node* parent = &proto->GetNode();
    for (int i = 1; i < 50; ++i) {
        engine::Object* child = engine::Object::Create("Node", nullptr, (i % 5 == 0) ? &proto->GetNode() : parent);
        auto* link = child->AddComponent<BenchLink>();
        link->target = parent;
        child->AddComponent<BenchSpinner>();
        parent = &child->GetNode();
    }
    for (auto _ : state) {
        engine::Object* copy = engine::Instantiate(proto);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    engine::DestroyImmediate(proto);
}
BENCHMARK(BM_Instantiate50Nodes)->Unit(benchmark::kMicrosecond);

namespace {

/// `count` boxes with a mesh renderer each, under one root (a crowd of a level).
engine::Object* BuildCrowd(engine::Scene& scene, int count)
{
    engine::Object* root = scene.CreateObject("Crowd");
    for (int i = 0; i < count; ++i) {
        engine::Object* o = scene.CreateObject("Member", &root->GetNode());
        o->GetNode().SetLocalPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
        o->AddComponent<engine::MeshRenderer>();
    }
    return root;
}

/// Destroys the crowd the way a frame does: marked now, torn down at the end of the frame.
void TearDownCrowd(engine::Scene& scene, engine::Object* root)
{
    engine::Destroy(root);
    scene.FlushDestroyed();
}

constexpr int kCrowdSizes[] = {1000, 4000, 16000};

}  // namespace

/// Builds and destroys a crowd of N mesh renderers in a scene that already holds a
/// few, timing the set-up or the tear-down (its renderers leave the registry in the
/// order they came).
template <bool kTimeSetUp>
static void CrowdRoundTrip(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Application app;
    auto& scene = app.GetScene();
    engine::Object* others = BuildCrowd(scene, 100);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!kTimeSetUp) state.PauseTiming();
        engine::Object* crowd = BuildCrowd(scene, n);
        if (kTimeSetUp)
            state.PauseTiming();
        else
            state.ResumeTiming();
        TearDownCrowd(scene, crowd);
        if (kTimeSetUp) state.ResumeTiming();
    }
    TearDownCrowd(scene, others);
}

static void BM_CrowdSetUp(benchmark::State& state)
{
    CrowdRoundTrip<true>(state);
}
static void BM_CrowdTearDown(benchmark::State& state)
{
    CrowdRoundTrip<false>(state);
}
static void CrowdRuns(benchmark::internal::Benchmark* b)
{
    for (int n : kCrowdSizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_CrowdSetUp)->Apply(CrowdRuns);
BENCHMARK(BM_CrowdTearDown)->Apply(CrowdRuns);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<bench::Target> targets{
        {"BM_UpdateDispatchPerComponent", "hook dispatch per component (Update pass, 10,000 components)", 10000, 20},
        {"BM_FramePerComponent", "whole headless frame per component (10,000 components)", 10000, 0},
        {"BM_Instantiate50Nodes", "Instantiate of a 50-node template", 1, 0},
    };
    for (const char* phase : {"SetUp", "TearDown"})
        for (int n : kCrowdSizes)
            targets.push_back({"BM_Crowd" + std::string(phase) + "/" + std::to_string(n) + "_median",
                               std::string(phase[0] == 'S' ? "set-up" : "tear-down") + " of a crowd of " +
                                   std::to_string(n) + " mesh renderers",
                               1, 0});
    // The same medians per renderer: flat figures mean linear set-up and tear-down.
    for (const char* phase : {"SetUp", "TearDown"})
        for (int n : kCrowdSizes)
            targets.push_back({"BM_Crowd" + std::string(phase) + "/" + std::to_string(n) + "_median",
                               std::string("scaling: ") + (phase[0] == 'S' ? "set-up" : "tear-down") +
                                   " per renderer at " + std::to_string(n),
                               static_cast<double>(n), 0});
    bench::MedianReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    benchmark::Shutdown();
    return 0;
}
