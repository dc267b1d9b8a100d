// Physics benchmarks: one step of a tethered crowd, one step of an idle level, and
// one ray cast that collects 32 hits (with its heap traffic).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Application.h"

// ---- heap allocation counter --------------------------------------------------
// Bullet allocates through malloc (its aligned allocator) and our code through
// operator new, so the counter sits on malloc itself and operator new goes through
// it. Only the calls made while g_counting is set are counted.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
long long g_allocations = 0;
bool g_counting = false;
}  // namespace

extern "C" void* malloc(std::size_t size) noexcept
{
    if (g_counting) ++g_allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    if (g_counting) ++g_allocations;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) noexcept
{
    if (g_counting) ++g_allocations;
    return __libc_realloc(p, size);
}

__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t size)
{
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Object;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::SpringJoint;

/// An object made inactive, so that its body reads its settings once they are all
/// set (SetActive(true) creates it).
Object* MakeObject(engine::Scene& scene, const char* name, const glm::vec3& position)
{
    Object* o = scene.CreateObject(name);
    o->SetActive(false);
    o->GetNode().SetPosition(position);
    return o;
}

void AddStaticBox(engine::Scene& scene, const glm::vec3& position, const glm::vec3& size)
{
    Object* o = MakeObject(scene, "Static", position);
    o->AddComponent<BoxCollider>()->size = size;
    o->SetActive(true);
}

/// One fixed step of the world, as the frame runs it.
void Step(PhysicsWorld& world)
{
    engine::Time::SetInFixedStep(true);
    world.FixedStep();
    engine::Time::SetInFixedStep(false);
}

/// 500 spheres, 50 to each of 10 kinematic capsules that circle in the air, on
/// springs that pull past 1.5 m: each capsule drags a hanging bunch of spheres that
/// knock into one another and into it.
struct TetheredCrowd {
    static constexpr int kAnchors = 10;
    static constexpr int kPerAnchor = 50;

    engine::Application app;
    PhysicsWorld* world = nullptr;
    std::vector<Rigidbody*> anchors;
    std::vector<glm::vec3> homes;
    int step = 0;

    TetheredCrowd()
    {
        auto& scene = app.GetScene();
        world = &PhysicsWorld::Of(scene);
        for (int a = 0; a < kAnchors; ++a) {
            float angle = 6.2831853f * static_cast<float>(a) / kAnchors;
            glm::vec3 home(12.0f * std::cos(angle), 1.0f, 12.0f * std::sin(angle));
            Object* cap = MakeObject(scene, "Anchor", home);
            auto* body = cap->AddComponent<Rigidbody>();
            body->isKinematic = true;
            auto* shape = cap->AddComponent<CapsuleCollider>();
            shape->radius = 0.4f;
            shape->height = 2.0f;
            cap->SetActive(true);
            anchors.push_back(body);
            homes.push_back(home);
            for (int i = 0; i < kPerAnchor; ++i) {
                // Two 5 x 5 layers beside the capsule.
                glm::vec3 p = home + glm::vec3(0.8f + 0.55f * static_cast<float>(i % 5), 0.3f + 0.55f * (i / 25),
                                               -1.4f + 0.55f * static_cast<float>((i / 5) % 5));
                Object* ball = MakeObject(scene, "Ball", p);
                ball->AddComponent<Rigidbody>()->mass = 1;
                ball->AddComponent<SphereCollider>()->radius = 0.25f;
                auto* joint = ball->AddComponent<SpringJoint>();
                joint->connectedBody = body;
                joint->spring = 200;
                joint->damper = 2;
                joint->maxDistance = 1.5f;
                ball->SetActive(true);
            }
        }
        for (int i = 0; i < 120; ++i) Advance();  // settled into swinging bunches
    }

    /// Moves the capsules along their circles, then steps.
    void Advance()
    {
        float t = static_cast<float>(step++) * engine::Time::FixedDeltaTime();
        for (size_t a = 0; a < anchors.size(); ++a) {
            float phase = t * 1.5f + static_cast<float>(a);
            anchors[a]->MovePosition(homes[a] + glm::vec3(2.0f * std::cos(phase), 0.0f, 2.0f * std::sin(phase)));
        }
        Step(*world);
    }
};

static void BM_StepTetheredCrowd(benchmark::State& state)
{
    engine::Time::Reset();
    TetheredCrowd s;
    for (auto _ : state) s.Advance();
    state.counters["bodies"] = s.world->BodyCount();
    state.counters["contact pairs"] = s.world->ContactPairCount();
}
BENCHMARK(BM_StepTetheredCrowd)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// 1,000 kinematic bodies that never move and 200 static colliders, none touching.
static void BM_StepIdleLevel(benchmark::State& state)
{
    engine::Time::Reset();
    engine::Application app;
    auto& scene = app.GetScene();
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    for (int i = 0; i < 1000; ++i) {
        Object* o = MakeObject(scene, "Idle",
                               {2.0f * static_cast<float>(i % 40) - 40, 3.0f, 2.0f * static_cast<float>(i / 40) - 25});
        o->AddComponent<Rigidbody>()->isKinematic = true;
        o->AddComponent<BoxCollider>()->size = glm::vec3(0.8f);
        o->SetActive(true);
    }
    for (int i = 0; i < 200; ++i)
        AddStaticBox(scene, {3.0f * static_cast<float>(i % 20) - 30, 0.5f, 3.0f * static_cast<float>(i / 20) - 15},
                     glm::vec3(1.0f));
    for (int i = 0; i < 10; ++i) Step(world);
    for (auto _ : state) Step(world);
    state.counters["bodies"] = world.BodyCount();
    state.counters["contact pairs"] = world.ContactPairCount();
}
BENCHMARK(BM_StepIdleLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// 40 boxes in a row along +Z, a metre apart: a ray down the row meets them all.
struct RayRow {
    static constexpr int kBoxes = 40;
    static constexpr int kHits = 32;

    engine::Application app;
    PhysicsWorld* world = nullptr;
    engine::Ray ray{{0.0f, 0.5f, -1.0f}, {0.0f, 0.0f, 1.0f}};
    engine::RaycastHit hits[kHits];

    RayRow()
    {
        auto& scene = app.GetScene();
        world = &PhysicsWorld::Of(scene);
        for (int i = 0; i < kBoxes; ++i) AddStaticBox(scene, {0.0f, 0.5f, static_cast<float>(i)}, glm::vec3(0.5f));
        Step(*world);
        Cast();  // the first cast grows the broadphase's stack once
    }
    int Cast() { return world->RaycastNonAlloc(ray, hits, kHits, 100.0f); }
};

static void BM_Raycast32Hits(benchmark::State& state)
{
    engine::Time::Reset();
    RayRow s;
    long long allocations = 0;
    int n = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        n = s.Cast();
        g_counting = false;
        allocations += g_allocations;
        benchmark::DoNotOptimize(n);
    }
    state.counters["hits"] = n;
    state.counters["allocations per cast"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_Raycast32Hits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Heap allocations of 10,000 warm casts, printed against the target of none.
void PrintRaycastAllocations()
{
    engine::Time::Reset();
    RayRow s;
    constexpr int kCasts = 10000;
    int hits = 0;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < kCasts; ++i) hits = s.Cast();
    g_counting = false;
    std::printf("heap allocations per 32-hit ray cast: %.2f (%lld in %d casts, %d hits each; target: 0) %s\n",
                static_cast<double>(g_allocations) / kCasts, g_allocations, kCasts, hits,
                g_allocations == 0 && hits == RayRow::kHits ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter(std::vector<bench::Target>{
        {"BM_StepTetheredCrowd_median", "physics step, 500 spheres on 500 springs to 10 moving kinematic capsules", 1,
         1.5e6},
        {"BM_StepIdleLevel_median", "physics step, 1,000 idle kinematic bodies and 200 static colliders", 1, 0.2e6},
        {"BM_Raycast32Hits_median", "ray cast collecting 32 hits", 1, 5000},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    PrintRaycastAllocations();
    benchmark::Shutdown();
    return 0;
}
