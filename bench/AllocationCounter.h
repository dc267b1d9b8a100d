#pragma once
// Counts heap allocations while `bench::g_counting` is set, by replacing the global
// operator new and delete. Include it from exactly one file of a benchmark program.
//
// The replaced operators pair malloc with free; they stay out of line so GCC does
// not pair an inlined malloc with a sized delete it cannot see through.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {
inline long long g_allocations = 0;
inline bool g_counting = false;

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
    if (bench::g_counting) ++bench::g_allocations;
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
