#include "engine/core/EnabledRegistry.h"

#include <atomic>

namespace engine {

namespace {
// Gaps are closed once they outnumber the components and there are at least this many.
constexpr size_t kMinGaps = 16;
constexpr size_t kInitialSlots = 64;
}  // namespace

int EnabledRegistry::NextKey()
{
    static std::atomic<int> next{0};
    return next++;
}

EnabledRegistry::List& EnabledRegistry::ListFor(int key)
{
    if (key >= static_cast<int>(lists_.size())) lists_.resize(static_cast<size_t>(key) + 1);
    std::unique_ptr<List>& list = lists_[static_cast<size_t>(key)];
    if (!list) list = std::make_unique<List>();
    return *list;
}

EnabledRegistry::List::List()
{
    slots_.reserve(kInitialSlots);
}

void EnabledRegistry::List::Add(Component* c)
{
    std::int32_t& slot = SlotOf(*c);
    if (slot >= 0) return;
    CompactIfSparse();
    slot = static_cast<std::int32_t>(slots_.size());
    slots_.push_back(c);
    ++live_;
}

void EnabledRegistry::List::Remove(Component* c)
{
    std::int32_t& slot = SlotOf(*c);
    if (slot < 0 || static_cast<size_t>(slot) >= slots_.size() || slots_[static_cast<size_t>(slot)] != c) return;
    slots_[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    --live_;
    CompactIfSparse();
}

void EnabledRegistry::List::CompactIfSparse()
{
    const size_t gaps = slots_.size() - live_;
    if (walking_ != 0 || gaps < kMinGaps || gaps <= live_) return;
    // Each compaction follows more removals than it moves components: constant
    // time for each, on the whole.
    size_t w = 0;
    for (Component* c : slots_) {
        if (!c) continue;
        SlotOf(*c) = static_cast<std::int32_t>(w);
        slots_[w++] = c;
    }
    slots_.resize(w);
}

}  // namespace engine
