// Toolkit benchmarks: pools, saving the player's record, and the heap traffic of a
// steady frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Storage.h"
#include "game/app/SavedData.h"
#include "toolkit/pooling/DelayedDestroy.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/saveddata/PersitantDataUtils.h"

using Varn::Toolkit::DelayedDestroy;
using Varn::Toolkit::Pooling::PooledObject;
using Varn::Toolkit::Pooling::PoolsManager;

namespace {

/// Waits in a loop, as the game's timed behaviours do.
class BenchWaiter final : public engine::Component {
public:
    ENGINE_COMPONENT(BenchWaiter)
    void Start() override { StartRoutine(Loop(this)); }
    // The loop has no end of its own, so the routine runs until something outside it stops it, and
    // self has to be alive at each resumption because ticks is written through the raw pointer.
    static engine::Routine Loop(BenchWaiter* self)
    {
        for (;;) {
            // A pass suspends twice, on a timed wait and then on a one-frame wait, so both kinds
            // are at work in the steady scene. With 1/60 s frames the timed wait covers about six
            // of them.
            co_await engine::WaitForSeconds{0.1f};
            ++self->ticks;
            co_await engine::NextFrame{};
        }
    }
    int ticks = 0;
};

/// Takes one pooled effect a frame; each goes back by its DelayedDestroy.
class BenchEmitter final : public engine::Component {
public:
    ENGINE_COMPONENT(BenchEmitter)
    void Update() override
    {
        PooledObject* fx =
            PoolsManager::InstantiateTemplate(effect.Get(), &GetNode(), glm::vec3(0.0f), glm::quat(0, 0, 0, 0), false);
        // A null result just skips this frame. The copy is switched on here, after the call has
        // returned it.
        if (fx) fx->GetObject().SetActive(true);
    }
    engine::Ref<PooledObject> effect;
};

// Fixture shared by the pool benchmark and the steady-frame count: an application with one
// PoolsManager and a template object to copy. The manager's pools fill as the callers take and
// release copies of marker.
struct PoolScene {
    engine::Application app;
    PoolsManager* manager = nullptr;
    engine::Object* proto = nullptr;
    PooledObject* marker = nullptr;

    PoolScene()
    {
        // The clock is static, so every fixture restarts it instead of carrying on from an earlier
        // run.
        engine::Time::Reset();
        auto& scene = app.GetScene();
        engine::Object* pools = scene.CreateObject("Pools");
        engine::Object* container = scene.CreateObject("Free", &pools->GetNode());
        // Inactive while the manager is added, so that poolsContainer is already set when the
        // object is switched on again.
        pools->SetActive(false);
        manager = pools->AddComponent<PoolsManager>();
        manager->poolsContainer = &container->GetNode();
        pools->SetActive(true);
        // Made outside scene.CreateObject, and destroyed by hand in the destructor.
        proto = engine::Object::Create("Fx", nullptr);
        marker = proto->AddComponent<PooledObject>();
        // 0.25 s is 15 frames of 1/60 s, so an emitter that takes one copy a frame keeps roughly
        // fifteen in use at once.
        proto->AddComponent<DelayedDestroy>()->delay = 0.25f;
        for (int i = 0; i < 3; ++i) engine::Object::Create("Part", nullptr, &proto->GetNode());
    }
    // The destructor body runs before the members are destroyed, so app is still alive here.
    ~PoolScene() { engine::DestroyImmediate(proto); }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(BenchWaiter)
ENGINE_REGISTER_COMPONENT(BenchEmitter)

// One take from a warm pool and one release back to it.
static void BM_PoolTakeAndRelease(benchmark::State& state)
{
    PoolScene s;
    engine::Object* holder = s.app.GetScene().CreateObject("Holder");
    // Warm the pool.
    PooledObject* first =
        PoolsManager::InstantiateTemplate(s.marker, &holder->GetNode(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0), false);
    PoolsManager::ReleaseObject(&first->GetObject());
    // Each pass gives back the copy it took, so the single copy from the warming step serves any
    // number of iterations.
    for (auto _ : state) {
        PooledObject* copy = PoolsManager::InstantiateTemplate(s.marker, &holder->GetNode(), glm::vec3(0.0f),
                                                               glm::quat(1, 0, 0, 0), false);
        copy->GetObject().SetActive(true);
        PoolsManager::ReleaseObject(&copy->GetObject());
    }
}
BENCHMARK(BM_PoolTakeAndRelease)->Unit(benchmark::kNanosecond);

static SavedData RecordWithItems(int n)
{
    SavedData data;
    // For n = 100 the names run from item_0 to item_99 and the counts from 1000 to 1099, which
    // keeps the entries close to one length.
    for (int i = 0; i < n; ++i)
        data.inventory.SetCount(SavedDataTUType(SavedDataTUCategory::CURRENCY, "item_" + std::to_string(i)), 1000 + i);
    return data;
}

// Turning a record with 100 items into its saved text.
static void BM_SavedDataToText100Items(benchmark::State& state)
{
    SavedData data = RecordWithItems(100);
    // Nothing reads the text, so DoNotOptimize keeps the compiler from dropping the work.
    for (auto _ : state) benchmark::DoNotOptimize(engine::ToJsonText(data));
}
BENCHMARK(BM_SavedDataToText100Items)->Unit(benchmark::kMicrosecond);

// One whole save of that record: text, temporary file, flush to disk, rename.
static void BM_SaveData100Items(benchmark::State& state)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tf_bench_save";
    fs::create_directories(dir);
    // Has to come before the first SaveData, so that the file lands in the scratch directory
    // removed below.
    engine::Storage::SetPersistentDataPath(dir.string());
    SavedData data = RecordWithItems(100);
    // The name stays the same, so from the second iteration on a save replaces an existing file.
    for (auto _ : state) Varn::Toolkit::PersitantDataUtils::SaveData("save.json", data);
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveData100Items)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame in a steady scene: 1,000 routines waiting in loops,
// one pooled effect taken a frame and given back by its DelayedDestroy.
static void PrintSteadyFrameAllocations()
{
    PoolScene s;
    auto& scene = s.app.GetScene();
    for (int i = 0; i < 100; ++i) {
        engine::Object* o = scene.CreateObject("Waiters");
        for (int k = 0; k < 10; ++k) o->AddComponent<BenchWaiter>();
    }
    engine::Object* emitterObj = scene.CreateObject("Emitter");
    // Kept inactive until effect is assigned, so the first Update already has a template to take.
    emitterObj->SetActive(false);
    emitterObj->AddComponent<BenchEmitter>()->effect = s.marker;
    emitterObj->SetActive(true);
    // 120 steps are 2 s of scene time, well beyond both the 0.1 s wait and the 0.25 s life of an
    // effect.
    for (int i = 0; i < 120; ++i) s.app.Step(1.0 / 60);  // warm: pools grown, lists sized
    const int frames = 600;
    // Only the steps are inside the counted call; building the scene and warming it stay out of
    // the figure.
    const long long n = bench::CountAllocations([&] {
        for (int i = 0; i < frames; ++i) s.app.Step(1.0 / 60);
    });
    bench::PrintAllocationsPerFrame("frame, steady scene with 1000 waiting routines and pooled effects cycling", n,
                                    frames);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_PoolTakeAndRelease", "warm pool take and release, the pair", 1, 1000},
        {"BM_SavedDataToText100Items", "saved text of a record with 100 items", 1, 0},
        {"BM_SaveData100Items", "SaveData of a record with 100 items (text, temporary file, flush, rename)", 1, 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    // Not a registered benchmark, so it runs whatever filter the command line gives.
    PrintSteadyFrameAllocations();
    benchmark::Shutdown();
    return 0;
}
