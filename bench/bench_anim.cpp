// UI animation benchmarks: a canvas with 8 menus fading and scaling in and out on the
// shipped show/hide controller (each a canvas group over an image and a text, on the
// real clock at time scale 0), 8 counters bumping on the shipped counter controller,
// and a panel sliding by its anchored position, drawn to the null device; and the
// heap allocations of warm frames while every clip keeps playing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"

namespace {

// The first and last keys of each curve are equal (x runs -300, 0, -300), so the looping state
// wraps around without a jump.
const char* kSlide = R"({
  "parameters": [],
  "clips": [{"name": "Slide", "length": 1,
             "tracks": [{"path": "", "property": "ANCHORED_POSITION", "x": {"keys": [[0, -300], [0.5, 0], [1, -300]]}},
                        {"path": "", "property": "COLOR", "all": {"keys": [[0, 1], [0.5, 0.5], [1, 1]]}}]}],
  "states": [{"name": "Slide", "clip": "Slide", "loop": true}]
})";

// Builds the whole animated scene in its constructor and puts the global time and screen size back
// in its destructor, so one instance can follow another. Two alive at once would disturb each
// other through those globals.
struct AnimatedCanvas {
    AnimatedCanvas()
    {
        engine::Time::Reset();
        engine::Screen::SetSize(1080, 1920);
        // Has to come before the loads below, which name their files relative to this root.
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        auto menu = engine::Assets::Load<engine::AnimatorController>("anim/MenuShowHide.json");
        auto counter = engine::Assets::Load<engine::AnimatorController>("anim/CounterBump.json");
        // Ends the program here, since a canvas without its controllers would give figures for
        // idle menus.
        if (!menu || !counter) {
            std::fprintf(stderr, "bench_anim: the shipped controllers did not load\n");
            std::exit(1);
        }
        // Parsed from the string above, so the slide needs no file in the content folder.
        auto slide = std::make_shared<engine::AnimatorController>();
        engine::ReadContext ctx;
        engine::ReadFields(*slide, engine::Json::parse(kSlide), ctx);

        auto& scene = app.GetScene();
        renderer = engine::Renderer::Attach(scene);
        ui = std::make_unique<engine::UILayer>(*renderer);
        engine::Object* root = scene.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        for (int i = 0; i < 8; ++i) {
            // Rows centred from y = -700 (i = 0) to y = 700 (i = 7); at 180 high and 200 apart,
            // they leave gaps of 20.
            auto* panel = Add(root, {0.0f, 200.0f * float(i) - 700.0f}, {800, 180});
            panel->GetObject().AddComponent<engine::CanvasGroup>();
            panel->GetObject().AddComponent<engine::Image>();
            auto* text = Add(&panel->GetObject(), {0, 0}, {700, 120})->GetObject().AddComponent<engine::Text>();
            text->text = "Level complete";
            menus.push_back(Animate(&panel->GetObject(), menu, "anim/MenuShowHide.json"));
        }
        // One row of counters centred from x = -420 to x = 420, 120 apart and 100 wide.
        for (int i = 0; i < 8; ++i) {
            auto* t =
                Add(root, {120.0f * float(i) - 420.0f, 850.0f}, {100, 80})->GetObject().AddComponent<engine::Text>();
            t->text = "12";
            counters.push_back(Animate(&t->GetObject(), counter, "anim/CounterBump.json"));
        }
        auto* sliding = Add(root, {0, -900}, {400, 120});
        sliding->GetObject().AddComponent<engine::Image>();
        // The returned animator is dropped because the slide needs no trigger: its single state
        // loops.
        Animate(&sliding->GetObject(), slide, "slide");
        engine::Time::SetTimeScale(0);  // paused: the menus play on the real clock
    }
    ~AnimatedCanvas()
    {
        // The UI layer was built on the renderer, so it goes first; both go while the application
        // and its scene still exist.
        ui.reset();
        renderer.reset();
        // Undoes the time scale of 0, which would otherwise outlive this canvas.
        engine::Time::Reset();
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
    engine::Animator* Animate(engine::Object* o, std::shared_ptr<const engine::AnimatorController> c, const char* path)
    {
        auto* a = o->AddComponent<engine::Animator>();
        a->controller = engine::AssetRef<engine::AnimatorController>(std::move(c), path);
        // Without this the clips would stand still, as the constructor ends by setting the time
        // scale to 0.
        a->unscaledTime = true;
        return a;
    }
    /// Keeps every clip playing: the menus show again every 12 frames (a restart of
    /// their fade-in), the counters bump up or down every 6.
    void Frame(int i)
    {
        if (i % 12 == 0)
            for (engine::Animator* m : menus) m->SetTrigger("Show");
        // Frames 0, 12, 24 send "Decrement" and frames 6, 18, 30 send "Increment", so the bumps
        // alternate.
        if (i % 6 == 0)
            for (engine::Animator* c : counters) c->SetTrigger(i % 12 ? "Increment" : "Decrement");
        // The triggers are set before the step, so this same frame's animation can act on them.
        app.Step(1.0 / 60);
        renderer->Render();
    }
    // Declared first and so destroyed last, after the renderer and UI layer that use its scene.
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::UILayer> ui;
    // Plain pointers to components owned by the scene; they hold because nothing here destroys
    // those objects.
    std::vector<engine::Animator*> menus;
    std::vector<engine::Animator*> counters;
};

}  // namespace

static void BM_UiAnimatedFrame(benchmark::State& state)
{
    AnimatedCanvas s;
    int i = 0;
    // One second of warm-up. The frame number runs on into the timed loop, which keeps the trigger
    // rhythm unbroken.
    for (int k = 0; k < 60; ++k) s.Frame(i++);
    for (auto _ : state) s.Frame(i++);
}
BENCHMARK(BM_UiAnimatedFrame)->Unit(benchmark::kMicrosecond);

static void PrintAllocations()
{
    AnimatedCanvas s;
    // 120 is a multiple of 12, so the counted frames open with a "Show" and hold 50 of them in
    // all.
    for (int i = 0; i < 120; ++i) s.Frame(i);
    const int frames = 600;
    // Low and high start at the opposite ends of the alpha range, so the samples pull them to the
    // values really reached.
    float low = 1, high = 0, peak = 1;  // what the first menu and counter went through
    const auto* group = s.menus[0]->GetObject().GetComponent<engine::CanvasGroup>();
    const engine::Node& counter = s.counters[0]->GetNode();
    const long long n = bench::CountAllocations([&] {
        for (int i = 0; i < frames; ++i) {
            s.Frame(120 + i);
            low = std::min(low, group->alpha);
            high = std::max(high, group->alpha);
            peak = std::max(peak, counter.LocalScale().x);
        }
    });
    bench::PrintAllocationsPerFrame("warm frame of 17 playing UI animators (fades, bumps, a slide)", n, frames);
    // Shows that the clips moved during the count; an unchanging alpha or scale would make a low
    // allocation figure meaningless.
    std::printf("menu alpha went from %.2f to %.2f, counter scale up to %.3f\n", low, high, peak);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_UiAnimatedFrame", "UI frame with 17 playing animators: animate, lay out, fill, submit (null device)", 1,
         0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    // Builds a canvas of its own, apart from the timed one, and runs whichever benchmarks were
    // selected on the command line.
    PrintAllocations();
    benchmark::Shutdown();
    return 0;
}
