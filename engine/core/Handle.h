#pragma once
// Liveness of engine objects.
//
// Every Object and Component takes a slot in one process-wide handle table when it
// is made. A slot has a generation that moves on when its owner is destroyed, so a
// Ref<T> (slot + generation + pointer) can tell in O(1) whether its target still
// lives without touching the target's memory.
//
// Instance ids are separate: a monotonically increasing int, unique among all
// objects the process ever made (the pool key and the id shown in logs).
#include <cstdint>
#include <vector>

namespace engine {

class HandleTable {
public:
    struct Handle {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 = none
    };
    static Handle Acquire();
    static void Release(Handle h);
    static bool IsLive(Handle h)
    {
        return h.generation != 0 && h.index < slots_.size() && slots_[h.index] == h.generation;
    }
    static int NextInstanceId() { return ++lastId_; }

private:
    static std::vector<std::uint32_t> slots_;  // current generation per slot
    static std::vector<std::uint32_t> free_;
    static int lastId_;
};

/// Base of everything a Ref can point at: objects and components.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    int GetInstanceID() const { return instanceId_; }
    /// False once destruction has been requested (Destroy), even while the memory is
    /// still kept until the end of the frame.
    bool IsAlive() const { return HandleTable::IsLive(handle_); }
    HandleTable::Handle GetHandle() const { return handle_; }

protected:
    /// Ends liveness now: every Ref to this reads as none from here on.
    void MarkDead();

private:
    HandleTable::Handle handle_;
    int instanceId_;
};

/// True when `o` is a live engine object (the liveness test; none and destroyed read false).
inline bool IsAlive(const EngineObject* o)
{
    return o && o->IsAlive();
}

}  // namespace engine
