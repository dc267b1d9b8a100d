// Text benchmarks: laying out a 200-character paragraph (wrapped, with a little
// markup) once its glyphs are in the atlas, and the heap allocations of a warm
// layout.
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/assets/Assets.h"
#include "engine/ui/text/TextLayout.h"

namespace {

// 200 characters once the markup is taken out, three of them multi-byte.
const char* const kParagraph =
    "Fling the tether, catch the <b>next</b> anchor and swing past the gaps. Every ring "
    "you pass adds to the <color=#FFD040>combo</color>; miss one and it starts again. "
    "Fünf Sterne für café runs! Hold on tight at the top, let go late!!";

// Both the benchmark and the allocation count call this first, so either works when the other does
// not run.
void UseShippedContent()
{
    // The repository's content folder, found from this file's place.
    const std::filesystem::path content = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    // Two steps up from bench/bench_text.cpp is the root folder. If there is no fonts folder
    // there, the content root is left as it was. A relative __FILE__ is looked up from the working
    // directory.
    if (std::filesystem::exists(content / "fonts")) engine::Assets::SetContentRoot(content.string());
}

// Shared by the timed run and the allocation count, so both lay out the same text in the same way.
engine::TextSettings ParagraphSettings()
{
    engine::TextSettings s;
    s.fontSize = 18;
    s.pixelsPerUnit = 2;
    s.alignment = engine::TextAnchor::UpperCenter;
    return s;
}

constexpr float kWidth = 320, kHeight = 400;

}  // namespace

static void BM_LayoutParagraphWarm(benchmark::State& state)
{
    UseShippedContent();
    const engine::TextSettings settings = ParagraphSettings();
    // One result serves all calls, so a layout can write into storage that an earlier one has
    // grown.
    engine::TextLayoutResult out;
    engine::TextLayout::Layout(kParagraph, settings, {kWidth, kHeight}, out);  // glyphs into the atlas
    for (auto _ : state) {
        engine::TextLayout::Layout(kParagraph, settings, {kWidth, kHeight}, out);
        // Makes the compiler treat the quads as used, so it cannot drop the work.
        benchmark::DoNotOptimize(out.quads.data());
    }
    // Counts characters as items, so the report also gives characters per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(out.chars.size()));
}
BENCHMARK(BM_LayoutParagraphWarm)->Unit(benchmark::kMicrosecond);

static void PrintAllocations()
{
    UseShippedContent();
    const engine::TextSettings settings = ParagraphSettings();
    engine::TextLayoutResult out;
    // This result object is new and the benchmark may have been filtered out, so one uncounted
    // layout fills the atlas and grows the buffers first.
    engine::TextLayout::Layout(kParagraph, settings, {kWidth, kHeight}, out);
    const int calls = 1000;
    const long long n = bench::CountAllocations([&] {
        for (int i = 0; i < calls; ++i) engine::TextLayout::Layout(kParagraph, settings, {kWidth, kHeight}, out);
    });
    std::printf("characters laid out: %zu in %d lines, %zu quads\n", out.chars.size(), out.LineCount(),
                out.quads.size());
    // The verdict uses the exact total, not the rounded average: 4 allocations in 1000 calls print
    // as 0.00 and still count as MISSED.
    std::printf(
        "heap allocations per layout of a 200-character paragraph (warm): %.2f (%lld in %d calls; target: 0) %s\n",
        static_cast<double>(n) / calls, n, calls, n == 0 ? "ok" : "MISSED");
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_LayoutParagraphWarm", "layout of a 200-character paragraph, warm", 1, 50000},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();
    // Comes after the timed runs, and its verdict does not alter the exit code.
    PrintAllocations();
    benchmark::Shutdown();
    return 0;
}
