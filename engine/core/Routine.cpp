/*
 * Runs coroutines as scene routines and decides after each suspension whether a frame is queued
 * again or freed. Start links a routine to its owner and resumes it at once; the co_await inside
 * it calls SetWait, and Resume reads the wait left there to pick the timed or the end-of-frame
 * queue. RunTimed and RunEndOfFrame later walk those queues. A promise sits in its owner's linked
 * list and, while waiting, in one queue slot, and both links must go before its frame is
 * destroyed.
 */
#include "engine/core/Routine.h"

#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

// ---- frame allocation -----------------------------------------------------------
// Coroutine frames are recycled per 64-byte size class so that starting a routine
// in a warm scene costs no heap allocation.
namespace {
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
struct FreeNode {
    FreeNode* next;
};
// One list of spare blocks per size class. The lists have no lock, so routines must be created and
// freed on one thread.
FreeNode* g_free[kClasses] = {};
}  // namespace

void* Routine::promise_type::operator new(std::size_t size)
{
    // Rounds up to whole classes: 100 bytes gives (100 + 63) / 64 = 2, a 128-byte block.
    std::size_t cls = (size + kClassSize - 1) / kClassSize;
    if (cls < kClasses && g_free[cls]) {
        FreeNode* n = g_free[cls];
        g_free[cls] = n->next;
        return n;
    }
    // Allocates the full class size, not the requested size, so the block can later serve any
    // frame of its class.
    if (cls < kClasses) return ::operator new(cls * kClassSize);
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size)
{
    std::size_t cls = (size + kClassSize - 1) / kClassSize;
    if (cls < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = g_free[cls];
        g_free[cls] = n;
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception()
{
    // Rethrows the exception in flight so that it can be caught by type. owner is null if the
    // routine was stopped while running.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e, owner ? &owner->GetObject() : nullptr);
    } catch (...) {
        Log::Exception("unknown exception in a routine", owner ? &owner->GetObject() : nullptr);
    }
    done = true;
}

namespace detail {
void SetWait(RoutinePromise& p, WaitKind kind, double seconds)
{
    p.wait = kind;
    p.frame = Time::FrameCount();
    if (kind == WaitKind::GameTime)
        p.until = Time::GameTime() + seconds;
    else if (kind == WaitKind::RealTime)
        p.until = Time::RealTime() + seconds;
    else
        p.until = 0;
}
}  // namespace detail

// ---- scheduler ------------------------------------------------------------------

namespace {
Routine::Handle HandleOf(RoutinePromise* p)
{
    return Routine::Handle::from_promise(*static_cast<Routine::promise_type*>(p));
}
}  // namespace

void RoutineUnlink(RoutinePromise* p)
{
    // A promise without an owner is already unlinked, so Destroy can follow StopAll without harm.
    if (!p->owner) return;
    if (p->prevOfOwner)
        p->prevOfOwner->nextOfOwner = p->nextOfOwner;
    else
        p->owner->routines_ = p->nextOfOwner;
    if (p->nextOfOwner) p->nextOfOwner->prevOfOwner = p->prevOfOwner;
    p->prevOfOwner = p->nextOfOwner = nullptr;
    p->owner = nullptr;
}

namespace {
void Unlink(RoutinePromise* p)
{
    RoutineUnlink(p);
}
}  // namespace

RoutineScheduler::~RoutineScheduler()
{
    Clear();
}

void RoutineScheduler::Start(Component& owner, Routine routine)
{
    Routine::Handle h = routine.Release();
    RoutinePromise* p = &h.promise();
    p->owner = &owner;
    p->nextOfOwner = owner.routines_;
    if (owner.routines_) owner.routines_->prevOfOwner = p;
    owner.routines_ = p;
    Resume(p);
}

void RoutineScheduler::Destroy(RoutinePromise* p)
{
    Unqueue(p);
    Unlink(p);
    HandleOf(p).destroy();
}

void RoutineScheduler::Unqueue(RoutinePromise* p)
{
    if (p->slot < 0) return;
    auto& q = p->wait == WaitKind::EndOfFrame ? endOfFrame_ : timed_;
    // Leaves a hole instead of erasing, so the other promises' slots and a walk in progress stay
    // valid.
    if (p->slot < static_cast<std::int32_t>(q.size()) && q[p->slot] == p) q[p->slot] = nullptr;
    p->slot = -1;
}

void RoutineScheduler::Enqueue(RoutinePromise* p)
{
    auto& q = p->wait == WaitKind::EndOfFrame ? endOfFrame_ : timed_;
    p->slot = static_cast<std::int32_t>(q.size());
    q.push_back(p);
}

void RoutineScheduler::Resume(RoutinePromise* p)
{
    // Must precede the reset of wait, because Unqueue picks the queue from it.
    Unqueue(p);
    p->wait = WaitKind::None;
    p->running = true;
    HandleOf(p).resume();
    p->running = false;
    // final_suspend keeps the frame alive, so the flags can still be read here. wait is still None
    // when the routine suspended without calling SetWait, and then no queue would wake it.
    if (p->done || p->stopRequested || p->wait == WaitKind::None) {
        Destroy(p);
        return;
    }
    Enqueue(p);
}

void RoutineScheduler::StopAll(Component& owner)
{
    while (RoutinePromise* p = owner.routines_) {
        Unlink(p);
        // A coroutine may only be destroyed while suspended, so a running one is flagged and
        // Resume destroys it once control comes back.
        if (p->running) {
            p->stopRequested = true;  // ends when it next suspends
        } else {
            Unqueue(p);
            HandleOf(p).destroy();
        }
    }
}

// [a, null, b] becomes [a, b], with b's slot changed from 2 to 1. Must not be called while the
// queue is being walked.
void RoutineScheduler::Compact(std::vector<RoutinePromise*>& q)
{
    size_t w = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        if (!q[i]) continue;
        q[i]->slot = static_cast<std::int32_t>(w);
        q[w++] = q[i];
    }
    q.resize(w);
}

void RoutineScheduler::RunTimed()
{
    Compact(timed_);
    const std::int64_t frame = Time::FrameCount();
    const double game = Time::GameTime();
    const double real = Time::RealTime();
    // Clocks are sums of frame deltas: 30 frames of 1/60 s may add up to a hair under
    // 0.5. A wait counts as reached within this slack.
    constexpr double kSlack = 1e-9;
    // Routines that wait again or start during the pass are appended past n and left for a later
    // one.
    const size_t n = timed_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutinePromise* p = timed_[i];
        if (!p || p->frame >= frame) continue;  // never in the frame the wait was asked
        bool ready = false;
        switch (p->wait) {
            case WaitKind::GameTime:
                ready = game + kSlack >= p->until;
                break;
            case WaitKind::RealTime:
                ready = real + kSlack >= p->until;
                break;
            case WaitKind::NextFrame:
                ready = true;
                break;
            default:
                break;
        }
        if (ready) Resume(p);
    }
    Compact(timed_);
}

void RoutineScheduler::RunEndOfFrame()
{
    Compact(endOfFrame_);
    // A routine that awaits EndOfFrame again lands past n, so it runs once per pass instead of
    // looping forever.
    const size_t n = endOfFrame_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutinePromise* p = endOfFrame_[i];
        if (p) Resume(p);
    }
    Compact(endOfFrame_);
}

size_t RoutineScheduler::WaitingCount() const
{
    size_t c = 0;
    for (auto* p : timed_)
        if (p) ++c;
    for (auto* p : endOfFrame_)
        if (p) ++c;
    return c;
}

void RoutineScheduler::Clear()
{
    for (auto* q : {&timed_, &endOfFrame_}) {
        for (RoutinePromise* p : *q) {
            if (!p) continue;
            p->slot = -1;
            // Unlinks first, so that the owner is not left pointing at a freed promise.
            Unlink(p);
            HandleOf(p).destroy();
        }
        q->clear();
    }
}

}  // namespace engine
