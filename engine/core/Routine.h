#pragma once
// Timed routines on C++20 coroutines.
//
//     engine::Routine Blink(Foo* self)
//     {
//         co_await engine::WaitForSeconds{0.5f};   // game time
//         co_await engine::NextFrame{};
//         co_await engine::WaitForSecondsRealtime{1.0f};
//         co_await engine::EndOfFrame{};
//     }
//     component->StartRoutine(Blink(component));
//
// A routine runs at once up to its first co_await. A wait of 0 (or of any length)
// resumes in a later frame, never in the frame it was asked in (EndOfFrame resumes
// at the end of the current frame). Game-time waits stand still at time scale 0.
// Routines are stopped, and their frames freed, when the owner's object is
// deactivated or destroyed; one stopped while it is running ends at its next
// co_await. Frames come from a size-class pool, so starting routines in a warm
// scene does not touch the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

enum class WaitKind : std::uint8_t { None, GameTime, RealTime, NextFrame, EndOfFrame };

struct RoutinePromise {
    Component* owner = nullptr;
    RoutinePromise* prevOfOwner = nullptr;
    RoutinePromise* nextOfOwner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;
    std::int32_t slot = -1;  // index in the scheduler's queue
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

class Routine {
public:
    struct promise_type : RoutinePromise {
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept
        {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release()
    {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    void Reset()
    {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

void RoutineUnlink(RoutinePromise* p);

namespace detail {
void SetWait(RoutinePromise& p, WaitKind kind, double seconds);
}

struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::GameTime, seconds); }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise(), WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

/// Runs routines for one scene. Owned by the Scene; driven by the frame order.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void Start(Component& owner, Routine routine);
    /// Stops every routine of `owner`.
    void StopAll(Component& owner);
    /// Resumes routines whose game-time, real-time or next-frame wait is over.
    void RunTimed();
    /// Resumes routines that waited for the end of this frame.
    void RunEndOfFrame();
    size_t WaitingCount() const;
    void Clear();

private:
    void Resume(RoutinePromise* p);
    void Enqueue(RoutinePromise* p);
    void Unqueue(RoutinePromise* p);
    void Destroy(RoutinePromise* p);
    static void Compact(std::vector<RoutinePromise*>& q);

    std::vector<RoutinePromise*> timed_;
    std::vector<RoutinePromise*> endOfFrame_;
};

}  // namespace engine
