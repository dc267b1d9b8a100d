#pragma once
// Counts heap allocations while `bench::g_counting` is set, by replacing the global
// operator new and delete. Include it from exactly one file of a benchmark program.
//
// Only the thread that counts is counted: `g_counting` is per thread, so what other
// threads allocate meanwhile (the background writer turning a saved record into
// text and writing it, the audio thread) is left out. The figure is the frame's own
// thread, the one the per-frame rule is about.
//
// With TF_BENCH_ALLOC_TRACE set in the environment, each counted allocation prints
// its call stack to stderr (addresses; `addr2line -Cfipe <program>` names them).
//
// The replaced operators pair malloc with free; they stay out of line so GCC does
// not pair an inlined malloc with a sized delete it cannot see through.
#include <cstdio>
#include <cstdlib>
#include <new>

#include <execinfo.h>

namespace bench {
inline long long g_allocations = 0;
inline thread_local bool g_counting = false;  // set on the counting thread only
inline const bool g_trace = std::getenv("TF_BENCH_ALLOC_TRACE") != nullptr;

/// Prints the stack of a counted allocation (see above).
inline void TraceAllocation(std::size_t size)
{
    static thread_local bool inTrace = false;
    if (inTrace) return;
    inTrace = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    std::fprintf(stderr, "allocation of %zu bytes:\n", size);
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}

/// Heap allocations made while `run` runs.
template <class F>
long long CountAllocations(F&& run)
{
    g_allocations = 0;
    g_counting = true;
    run();
    g_counting = false;
    return g_allocations;
}

/// Prints one "heap allocations per ..." line against the target of 0.
inline void PrintAllocationsPerFrame(const char* what, long long allocations, int frames)
{
    std::printf("heap allocations per %s: %.2f (%lld in %d frames; target: 0) %s\n", what,
                static_cast<double>(allocations) / frames, allocations, frames, allocations == 0 ? "ok" : "MISSED");
}
}  // namespace bench

__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (bench::g_counting) {
        ++bench::g_allocations;
        if (bench::g_trace) bench::TraceAllocation(size);
    }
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
