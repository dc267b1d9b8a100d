// GL benchmarks: a whole windowed frame (every pass, drawing through the GL device,
// presenting) of 300 objects in 20 mesh-material pairs, and its draw calls.
// Needs a display; `xvfb-run -a ./bench_gl` without one. With no display at all it
// prints a note and measures nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLDevice.h"

namespace {

// 300 objects are 15 full rounds of the 20 pairs, so each pair is drawn for exactly 15 objects.
constexpr int kObjects = 300;
constexpr int kMeshes = 5;
constexpr int kMaterialsPerMesh = 4;  // 5 × 4 = 20 mesh-material pairs
// A miss changes only the word main prints after the count, not the exit code.
constexpr int kDrawCallTarget = 25;

// One window for the whole run (made in main, before the benchmarks).
engine::SdlBackend* g_window = nullptr;
// Stays at -1 when the benchmark never ran, for example when a filter left it out, and main then
// prints no draw-call line.
int g_drawCalls = -1;

/// The scene: a camera over a field of 300 primitives, a light, fog and a sky.
void BuildScene(engine::Scene& scene, std::shared_ptr<engine::Material>& sky)
{
    engine::Object* cam = scene.CreateObject("Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->isMain = true;
    cam->GetNode().SetPosition({0, 12, -14});
    cam->GetNode().LookAt({0, 0, 8});
    engine::Object* sun = scene.CreateObject("Sun");
    sun->AddComponent<engine::Light>();
    sun->GetNode().LookAt({0.3f, -1.0f, 0.4f});

    // Handed back through the reference so that the caller also holds the material while frames
    // are drawn. RenderSettings is global and outlives the scene, so the caller has to reset it
    // afterwards.
    sky = std::make_shared<engine::Material>("Sky");
    sky->SetColor("_SkyColor1", {0.2f, 0.4f, 0.9f, 1});
    sky->SetColor("_SkyColor2", {0.9f, 0.8f, 0.6f, 1});
    sky->SetColor("_SkyColor3", {0.4f, 0.6f, 0.3f, 1});
    engine::RenderSettings::skybox = sky;
    engine::RenderSettings::fogEnabled = true;

    const engine::PrimitiveType meshes[kMeshes] = {engine::PrimitiveType::Box, engine::PrimitiveType::Sphere,
                                                   engine::PrimitiveType::Capsule, engine::PrimitiveType::Cylinder,
                                                   engine::PrimitiveType::Cone};
    std::shared_ptr<engine::Material> materials[kMaterialsPerMesh * kMeshes];
    for (int i = 0; i < kMaterialsPerMesh * kMeshes; ++i) {
        // One material object per pair, each with its own colour: from i = 0 to 19 red climbs from
        // 0.2 to 0.96 while blue falls from 0.9 to 0.14, both staying within 0 to 1.
        materials[i] = std::make_shared<engine::Material>("Lit");
        materials[i]->SetColor({0.2f + 0.04f * float(i), 0.5f, 0.9f - 0.04f * float(i), 1});
    }
    for (int i = 0; i < kObjects; ++i) {
        // The pair number picks both the material and the mesh. Object 27 gives pair 7, hence
        // material 7 and mesh 7 % 5 = 2, the capsule. As 5 divides 20, a material only ever meets
        // one mesh; indexing the two independently could give up to 100 pairs.
        const int pair = i % (kMeshes * kMaterialsPerMesh);
        engine::Object* o = scene.CreateObject("Thing");
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(meshes[pair % kMeshes]);
        o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[pair]);
        // Rows of 20, 1.5 apart: x runs from -14 to 14.5 and z from 0 to 21. Object 27 lands at x
        // = -3.5, z = 1.5.
        o->GetNode().SetPosition({float(i % 20) * 1.5f - 14.0f, 0.5f, float(i / 20) * 1.5f});
    }
}

void BM_GlFrame300Objects(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count, so
    // each call starts from fresh global time and settings.
    engine::Time::Reset();
    engine::RenderSettings::Reset();
    {
        // The inner scope ends the app and the sky pointer before the settings are reset for the
        // last time.
        engine::Application app;
        std::shared_ptr<engine::Material> sky;
        BuildScene(app.GetScene(), sky);
        // GL calls need a current context, which is why main makes the window before it runs the
        // benchmarks.
        std::unique_ptr<engine::Renderer> renderer =
            engine::Renderer::Attach(app.GetScene(), std::make_unique<engine::GLDevice>());
        // The loop presents through the window; the app does not own it here.
        struct Borrowed final : engine::PlatformBackend {
            // A plain pointer: destroying this backend with the app leaves the window open for the
            // next call of the benchmark.
            engine::SdlBackend* w;
            explicit Borrowed(engine::SdlBackend* window) : w(window) {}
            bool PollEvents(engine::Scene& s) override { return w->PollEvents(s); }
            void Present() override { w->Present(); }
            double FrameDelta() override { return 1.0 / 60.0; }
        };
        app.SetBackend(std::make_unique<Borrowed>(g_window));
        app.Step(1.0 / 60);  // warm: uploads, Start
        for (auto _ : state) app.Step(1.0 / 60);
        // Read after the loop, so it describes the last frame. A later call of this function
        // overwrites it, and main prints the final value.
        g_drawCalls = renderer->LastFrameStats().drawCalls;
        state.counters["drawCalls"] = g_drawCalls;
        state.counters["triangles"] = static_cast<double>(renderer->LastFrameStats().triangles);
        // Released while the app and the scene it is attached to still exist.
        renderer.reset();
    }
    // Drops the global sky and fog that BuildScene set, which would otherwise stay after the scene
    // is gone.
    engine::RenderSettings::Reset();
}
BENCHMARK(BM_GlFrame300Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, and either display system is enough. The exit code is 0,
    // so a machine without a display does not count as a failure.
    if ((!x || !*x) && (!wl || !*wl)) {
        std::printf("bench_gl: no display, nothing measured (run it under xvfb-run -a)\n");
        return 0;
    }
    engine::SdlBackend::Options o;
    o.hidden = true;
    o.vsync = false;  // measure the frame, not the display
    std::string error;
    // A display variable can be set and the window still fail to open; that case also prints its
    // reason and ends with 0.
    std::unique_ptr<engine::SdlBackend> window = engine::SdlBackend::Create(o, &error);
    if (!window) {
        std::printf("bench_gl: no window (%s), nothing measured\n", error.c_str());
        return 0;
    }
    // Borrowed from the unique_ptr above, which lives until main returns and so outlasts every
    // benchmark.
    g_window = window.get();
    bench::RunWithTargets(argc, argv,
                          {
                              {"BM_GlFrame300Objects", "whole GL frame, 300 objects in 20 mesh-material pairs", 1, 0},
                          });
    if (g_drawCalls >= 0)
        std::printf("draw calls per frame, 300 objects in 20 mesh-material pairs: %d (target: at most %d) %s\n",
                    g_drawCalls, kDrawCallTarget, g_drawCalls <= kDrawCallTarget ? "ok" : "MISSED");
    return 0;
}
