/*
 * Hands out table slots and takes them back through a free list, last freed first. Releasing
 * advances the generation, so a handle kept from an earlier owner no longer matches.
 */
#include "engine/core/Handle.h"

namespace engine {

std::vector<std::uint32_t> HandleTable::slots_;
std::vector<std::uint32_t> HandleTable::free_;
int HandleTable::lastId_ = 0;

HandleTable::Handle HandleTable::Acquire()
{
    if (!free_.empty()) {
        std::uint32_t i = free_.back();
        free_.pop_back();
        return Handle{i, slots_[i]};
    }
    slots_.push_back(1);
    return Handle{static_cast<std::uint32_t>(slots_.size() - 1), 1};
}

void HandleTable::Release(Handle h)
{
    // After MarkDead the destructor releases the same handle again; its generation is stale by
    // then, so this stops the slot from being freed twice.
    if (!IsLive(h)) return;
    std::uint32_t& gen = slots_[h.index];
    ++gen;
    if (gen == 0) gen = 1;  // wrapped: skip the "none" generation
    free_.push_back(h.index);
}

EngineObject::EngineObject() : handle_(HandleTable::Acquire()), instanceId_(HandleTable::NextInstanceId()) {}

EngineObject::~EngineObject()
{
    HandleTable::Release(handle_);
}

void EngineObject::MarkDead()
{
    HandleTable::Release(handle_);
}

}  // namespace engine
