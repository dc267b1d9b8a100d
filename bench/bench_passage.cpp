// A level played as three sections in sequence (CoreDef.sectionsInSequence, the
// shipped setting), headless: the warm-up of the level (all three sections built and
// placed), and the autoplay bot playing it through both section gates to the win.
//
// The level is the first three shipped sections (a debug-forced level, seed 7). A
// first play fills the pools and caches; three more plays are measured. Around each
// passage (from one second before the gate is reached to two seconds after play
// resumes, which takes in the frame that joins the next section and spawns its
// enemies, and the one that releases the section left behind once the camera no
// longer sees it) the worst frame and the heap allocations are counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "BotGame.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/app/AutoplayBot.h"
#include "game/characters/InputController.h"
#include "game/core/CoreController.h"
#include "game/core/Section.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxRunFrames = 60 * 240;

struct PassageLevel : bench::BotGame {
    PassageLevel() { app.Step(kFrame); }

    void Warmup()
    {
        const ::CoreDef* def = core->def.Get();
        core->debugForcedLevel.assign(def->sections.begin(), def->sections.begin() + 3);
        core->WarmupSeeded(5, 7);
    }
};

}  // namespace

static void BM_WarmupThreeSectionLevel(benchmark::State& state)
{
    PassageLevel level;
    level.Warmup();
    level.app.Step(kFrame);
    for (auto _ : state) {
        level.Warmup();
        state.PauseTiming();
        level.app.Step(kFrame);  // the previous run's objects go at the end of this frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarmupThreeSectionLevel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::TargetReporter reporter({
        {"BM_WarmupThreeSectionLevel", "warm-up of a level of three sections in sequence", 1, 5e6},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets();

    PassageLevel level;
    struct Frame {
        double ms;
        long long allocations;
        char kind;  // 'P' the passage itself, 'R' the release of a section, '-' any other
    };
    long long passageAllocations = 0, releaseAllocations = 0;
    int passageFrames = 0, releaseFrames = 0;
    double worstPassage = 0, worstRelease = 0;
    double worstAround = 0, worstElsewhere = 0;
    long long allocationsAround = 0;
    int framesAround = 0, allocatingAround = 0, passages = 0, won = 0;
    std::vector<Frame> recent;
    recent.reserve(kMaxRunFrames);
    for (int play = 0; play < 4; ++play) {
        level.Warmup();
        level.core->Go();
        level.app.Step(kFrame);
        level.app.Step(kFrame);
        recent.clear();
        int passageStart = -1, resumeAt = -1;
        int sectionsAlive = level.core->BuiltSectionCount();
        std::vector<std::pair<int, int>> windows;  // [first, last] frames around a passage
        const auto* previous = level.core->GameStateMachine.CurrentState();
        for (int f = 0; f < kMaxRunFrames && !level.Ended(); ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            const long long n = bench::CountAllocations([&] { level.app.Step(kFrame); });
            const auto t1 = std::chrono::steady_clock::now();
            const auto* state = level.core->GameStateMachine.CurrentState();
            char kind = '-';
            if (state == &level.core->GS_SECTION_ENDING || state == &level.core->GS_SECTION_TRANSTION ||
                previous == &level.core->GS_SECTION_TRANSTION)
                kind = 'P';
            int alive = 0;
            for (int k = 0; k < level.core->BuiltSectionCount(); ++k) alive += level.core->BuiltSection(k) != nullptr;
            if (alive < sectionsAlive) kind = 'R';
            sectionsAlive = alive;
            recent.push_back({std::chrono::duration<double, std::milli>(t1 - t0).count(), n, kind});
            if (state == &level.core->GS_SECTION_ENDING && previous != state) passageStart = f;
            if (state == &level.core->GS_STARTED && previous == &level.core->GS_SECTION_TRANSTION) resumeAt = f;
            if (passageStart >= 0 && resumeAt >= 0) {
                windows.emplace_back(std::max(0, passageStart - 60), resumeAt + 120);
                passageStart = resumeAt = -1;
            }
            previous = state;
        }
        won += level.core->GameStateMachine.CurrentState() == &level.core->GS_WON;
        if (play == 0) continue;  // the pools and caches fill during the first play
        for (size_t f = 30; f < recent.size(); ++f) {
            bool around = false;
            for (const auto& w : windows)
                around = around || (static_cast<int>(f) >= w.first && static_cast<int>(f) <= w.second);
            const Frame& fr = recent[f];
            if (fr.kind == 'P') {
                passageAllocations += fr.allocations;
                ++passageFrames;
                worstPassage = std::max(worstPassage, fr.ms);
            } else if (fr.kind == 'R') {
                releaseAllocations += fr.allocations;
                ++releaseFrames;
                worstRelease = std::max(worstRelease, fr.ms);
            }
            if (around) {
                worstAround = std::max(worstAround, recent[f].ms);
                allocationsAround += recent[f].allocations;
                allocatingAround += recent[f].allocations > 0;
                ++framesAround;
            } else {
                worstElsewhere = std::max(worstElsewhere, recent[f].ms);
            }
        }
        passages += static_cast<int>(windows.size());
    }
    std::printf("bot playing a 3-section level: %d of 4 plays won, %d passages measured over 3 plays\n", won, passages);
    std::printf("worst frame around a passage: %.3f ms (target: at most 4 ms) %s; worst frame elsewhere: %.3f ms\n",
                worstAround, worstAround <= 4.0 ? "ok" : "MISSED", worstElsewhere);
    bench::PrintAllocationsPerFrame("frame around a passage once warm", allocationsAround, framesAround);
    std::printf("frames around a passage that allocate: %d of %d\n", allocatingAround, framesAround);
    std::printf("the passage itself (gate reached to play resumed): worst frame %.3f ms\n", worstPassage);
    bench::PrintAllocationsPerFrame("frame of the passage itself", passageAllocations, passageFrames);
    std::printf("the release of a section left behind: worst frame %.3f ms\n", worstRelease);
    bench::PrintAllocationsPerFrame("frame releasing a section", releaseAllocations, releaseFrames);
    benchmark::Shutdown();
    return 0;
}
