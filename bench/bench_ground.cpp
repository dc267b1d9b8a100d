// Ground benchmarks on a full 12 × 40 map (480 tiles, each a box graphic and four
// wall colliders): building the tile copies (Generate), and the frame in which
// the tile meshes are merged into one ground mesh, next to an ordinary frame of
// the same scene for comparison.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CombinedMesh.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"

namespace {

constexpr int kWidth = 12;
constexpr int kLenght = 40;
constexpr double kFrame = 1.0 / 60.0;

/// A provider with tiles of size 2, and a generator below it holding the full map.
struct GroundScene {
    GroundScene()
    {
        engine::Time::Reset();
        engine::Log::SetConsoleEnabled(false);  // the merged ground finds no ambiance here
        material = std::make_shared<engine::Material>("Lit");
        tile = engine::Object::Create("Tile", nullptr);
        auto* tpl = tile->AddComponent<GroundTileTemplate>();
        auto wall = [&](glm::vec3 position, glm::vec3 size) {
            engine::Object* o = engine::Object::Create("Wall", nullptr, &tile->GetNode());
            o->GetNode().SetLocalPosition(position);
            auto* box = o->AddComponent<engine::BoxCollider>();
            box->size = size;
            return box;
        };
        tpl->northCollider = wall({0, 0.5f, 0.5f}, {1, 1, 0.1f});
        tpl->southCollider = wall({0, 0.5f, -0.5f}, {1, 1, 0.1f});
        tpl->eastCollider = wall({0.5f, 0.5f, 0}, {0.1f, 1, 1});
        tpl->westCollider = wall({-0.5f, 0.5f, 0}, {0.1f, 1, 1});
        engine::Object* graphic = engine::Object::Create("Graphic", nullptr, &tile->GetNode());
        graphic->GetNode().SetLocalPosition({0, -0.1f, 0});
        auto* filter = graphic->AddComponent<engine::MeshFilter>();
        filter->SetPrimitive(engine::PrimitiveType::Box, {1, 0.2f, 1});
        graphic->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        graphic->AddComponent<CombinedMesh>()->meshFilter = filter;
        tpl->graphic = graphic;

        auto def = std::make_shared<CoreDef>();
        def->ground.tilesSize = 2;
        def->ground.tileTemplate = tpl;
        engine::Object* game = app.GetScene().CreateObject("Game");
        game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "bench");
        generator = app.GetScene().CreateObject("Ground", &game->GetNode())->AddComponent<GroundGenerator>();
        generator->width = kWidth;
        generator->lenght = kLenght;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kLenght; ++y) generator->SetTile({x, y}, true);
        generator->SaveCache();
    }
    ~GroundScene()
    {
        engine::DestroyImmediate(tile);
        engine::Log::SetConsoleEnabled(true);
    }

    /// Removes what Generate and the merge added.
    void Clear()
    {
        generator->StopAllRoutines();
        std::vector<engine::Node*> children = generator->GetNode().Children();
        for (engine::Node* c : children) engine::DestroyImmediate(&c->GetObject());
        engine::Object& self = generator->GetObject();
        std::vector<engine::Component*> added;
        for (engine::Component* c : self.Components())
            if (c != &self.GetNode() && c != generator) added.push_back(c);
        for (engine::Component* c : added) engine::Destroy(c);
        app.Step(kFrame);  // the removed components go at the end of this frame
    }
    bool Merged() const { return generator->GetComponent<engine::MeshFilter>() != nullptr; }

    engine::Application app;
    std::shared_ptr<engine::Material> material;
    engine::Object* tile = nullptr;
    GroundGenerator* generator = nullptr;
};

}  // namespace

static void BM_GroundGenerate12x40(benchmark::State& state)
{
    GroundScene s;
    for (auto _ : state) {
        s.generator->Generate(false);
        state.PauseTiming();
        s.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroundGenerate12x40)->Unit(benchmark::kMillisecond);

// The frame whose routines merge the 480 tile meshes (collect, merge, hide the
// tile graphics, add the merged renderer), the tile colliders already in the
// physics world.
static void BM_GroundMergeFrame480Tiles(benchmark::State& state)
{
    GroundScene s;
    size_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.generator->Generate(false);
        for (int i = 0; i < 5; ++i) s.app.Step(kFrame);  // 0.083 s: the colliders are in the world
        state.ResumeTiming();
        s.app.Step(0.05);  // past 0.1 s: the merge runs in this frame
        state.PauseTiming();
        if (!s.Merged()) {
            state.SkipWithError("the merge did not run in the timed frame");
            break;
        }
        vertices = s.generator->GetComponent<engine::MeshFilter>()->GetMesh()->VertexCount();
        s.Clear();
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_GroundMergeFrame480Tiles)->Unit(benchmark::kMicrosecond);

// An ordinary frame of the same ground once merged.
static void BM_GroundFrameAfterMerge480Tiles(benchmark::State& state)
{
    GroundScene s;
    s.generator->Generate(false);
    while (!s.Merged()) s.app.Step(kFrame);
    s.app.Step(kFrame);
    for (auto _ : state) s.app.Step(kFrame);
}
BENCHMARK(BM_GroundFrameAfterMerge480Tiles)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunWithTargets(
        argc, argv,
        {
            {"BM_GroundGenerate12x40", "Generate, 12 x 40 full map (480 tile copies)", 1, 0},
            {"BM_GroundMergeFrame480Tiles", "frame with the merge of 480 tile meshes", 1, 2000000},
            {"BM_GroundFrameAfterMerge480Tiles", "ordinary frame of the merged 12 x 40 ground", 1, 0},
        });
}
