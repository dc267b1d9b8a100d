// UI benchmarks: a HUD-sized canvas (40 images, a fifth of them filled, 12 text
// widgets, one of them rewritten every frame, a button) laid out, filled and
// submitted to the null device; a pointer ray cast over it; and the heap
// allocations of warm frames.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"

namespace {

// Fixture for the UI benchmarks. The renderer is attached to the application's scene and the UI
// layer is built on the renderer, so the three are created in that order and taken down in
// reverse.
struct HudScene {
    HudScene()
    {
        engine::Time::Reset();
        // Screen size is static state: it is set before the canvas exists and changed again in the
        // destructor.
        engine::Screen::SetSize(1080, 1920);
        auto& scene = app.GetScene();
        renderer = engine::Renderer::Attach(scene);
        ui = std::make_unique<engine::UILayer>(*renderer);
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        engine::Object* root = scene.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        for (int i = 0; i < 40; ++i) {
            // Eight columns and five rows, 120 units apart: element 0 sits at (-420, 300) and
            // element 39, in column 7 of row 4, at (420, 780).
            auto* rt = Add(root, {float(i % 8) * 120.0f - 420.0f, float(i / 8) * 120.0f + 300.0f}, {100, 100});
            auto* image = rt->GetObject().AddComponent<engine::Image>();
            // Picks elements 0, 5, up to 35, eight in all, with fill amounts from 0.30 to 0.65.
            if (i % 5 == 0) {
                image->type = engine::ImageType::Filled;
                image->fillAmount = 0.3f + 0.01f * float(i);
            }
        }
        for (int i = 0; i < 12; ++i) {
            auto* rt = Add(root, {0.0f, -100.0f * float(i)}, {800, 90});
            // The two branches give unrelated pointer types, so one is cast to the shared base for
            // the conditional to compile. Odd indices get plain Text, which makes texts[1], the
            // one rewritten each frame, a plain one.
            engine::TextGraphic* t =
                i % 2 ? static_cast<engine::TextGraphic*>(rt->GetObject().AddComponent<engine::Text>())
                      : rt->GetObject().AddComponent<engine::RichText>();
            t->text = i % 2 ? "Level 12" : "<b>Best</b> <color=#ffcc00>1234</color>";
            texts.push_back(t);
        }
        // With the 40 images and 12 texts this element makes 53 widgets; its Image and Button sit
        // on the same object.
        auto* b = Add(root, {0, -900}, {400, 120});
        b->GetObject().AddComponent<engine::Image>();
        b->GetObject().AddComponent<engine::Button>();
    }
    ~HudScene()
    {
        // The layer was built on the renderer, so it goes first; both go before app, which is
        // destroyed after this body.
        ui.reset();
        renderer.reset();
        engine::Screen::SetSize(540, 960);
    }
    engine::RectTransform* Add(engine::Object* parent, glm::vec2 at, glm::vec2 size)
    {
        engine::Object* o = app.GetScene().CreateObject("Element", &parent->GetNode());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return rt;
    }
    /// The score text changes every frame (a short number, as a HUD shows).
    void Frame(int i)
    {
        // The remainder keeps the text to five digits at most, so frame 100000 shows 0.
        scoreText = std::to_string(i % 100000);
        texts[1]->text = scoreText;
        app.Step(1.0 / 60);
    }
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::UILayer> ui;
    engine::EventSystem* events = nullptr;
    std::vector<engine::TextGraphic*> texts;
    std::string scoreText;
};

}  // namespace

static void BM_UiCanvasFrame(benchmark::State& state)
{
    HudScene s;
    int i = 0;
    // One whole frame first, so the scene has been stepped once before timing starts.
    s.Frame(i++);
    for (auto _ : state) {
        s.texts[1]->text = std::to_string(i++ % 100000);
        // Only Render is called, without stepping the application, so component updates stay out
        // of the time. The text is rewritten first to give each iteration a changed widget.
        s.renderer->Render();
    }
    // Read after the loop, so it describes the last frame rendered.
    state.counters["batches"] = s.ui->LastBatchCount();
}
BENCHMARK(BM_UiCanvasFrame)->Unit(benchmark::kMicrosecond);

static void BM_UiRaycast(benchmark::State& state)
{
    HudScene s;
    // The ray cast needs the elements laid out, so a frame runs before it.
    s.Frame(0);
    std::vector<engine::RaycastResult> hits;
    // Room is reserved up front to keep early growth of the list out of the timing.
    hits.reserve(32);
    for (auto _ : state) {
        // The point is halfway across the 1080-wide screen and 400 away from its middle height of
        // 960.
        s.events->RaycastAll({540, 960 + 400}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

static void PrintAllocations()
{
    HudScene s;
    for (int i = 0; i < 120; ++i) s.Frame(i);
    const int frames = 600;
    const long long n = bench::CountAllocations([&] {
        // Numbering carries on from the warm frames: the counted texts run from 120 to 719, so the
        // text differs on every frame while its length stays at three digits.
        for (int i = 0; i < frames; ++i) s.Frame(120 + i);
    });
    bench::PrintAllocationsPerFrame("warm UI frame (53 widgets, one text rewritten each frame)", n, frames);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_UiCanvasFrame", "UI frame: layout, fill and submit 53 widgets, null device", 1, 0},
        {"BM_UiRaycast", "pointer ray cast over 53 widgets", 1, 0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    PrintAllocations();
    benchmark::Shutdown();
    return 0;
}
