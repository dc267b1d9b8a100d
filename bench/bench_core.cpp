// Scene benchmarks: hook dispatch, Instantiate.
#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"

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

int main(int argc, char** argv)
{
    return bench::RunWithTargets(
        argc, argv,
        {
            {"BM_UpdateDispatchPerComponent", "hook dispatch per component (Update pass, 10,000 components)", 10000,
             20},
            {"BM_FramePerComponent", "whole headless frame per component (10,000 components)", 10000, 0},
            {"BM_Instantiate50Nodes", "Instantiate of a 50-node template", 1, 0},
        });
}
