#pragma once
// Varn::Toolkit::RandomPoolUtils — weighted draws from a pool of RandomPoolElement.
//
// DrawElementFromPool draws r = Next(0, W + 1), W being the sum of all weights, then
// walks the pool in order adding up the positive weights and returns the first element
// whose running sum reaches r. The first positive-weight element therefore also wins
// r = 0; elements with a weight below 1 are never returned (negative weights still
// lower W). An empty pool, or one without a positive weight, still makes its one draw
// and yields ET{}.
//
// The pool entries are RandomPoolElement<ET> values or pointers to them; a null
// pointer is an empty slot: it adds nothing to W and is skipped. ET defaults to the
// entries' element type:
//   RandomPoolUtils::DrawElementFromPool(random, pool);
//   RandomPoolUtils::DrawElementFromPool<DifficultyPoolElem, int>(random, pool);
// The generator is any RandomSource (SeededRandom in the game).
//
// Weights are summed in 64 bits and W is kept below INT_MAX so that W + 1 is a valid
// exclusive bound.
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/random/RandomPoolElement.h"
#include "toolkit/random/SeededRandom.h"

namespace Varn::Toolkit {

namespace detail {

template <class RET>
struct PoolEntry {
    static bool Present(const RET&) { return true; }
    static const RET& Get(const RET& e) { return e; }
};
template <class RET>
struct PoolEntry<RET*> {
    static bool Present(const RET* e) { return e != nullptr; }
    static const RET& Get(const RET* e) { return *e; }
};

template <class RET>
using PoolElementType = std::remove_cvref_t<decltype(PoolEntry<RET>::Get(std::declval<const RET&>()).element)>;

}  // namespace detail

class RandomPoolUtils {
public:
    template <class RET, class ET = detail::PoolElementType<RET>, RandomSource Random = SeededRandom>
    static ET DrawElementFromPool(Random& random, const std::vector<RET>& pool)
    {
        const int r = random.Next(0, getPoolMaxValue(pool) + 1);
        std::int64_t sum = 0;
        for (const RET& entry : pool) {
            if (!detail::PoolEntry<RET>::Present(entry)) continue;
            const auto& e = detail::PoolEntry<RET>::Get(entry);
            if (e.weight < 1) continue;
            sum += e.weight;
            if (r <= sum) return static_cast<ET>(e.element);
        }
        return ET{};
    }

private:
    template <class RET>
    static int getPoolMaxValue(const std::vector<RET>& pool)
    {
        std::int64_t sum = 0;
        for (const RET& entry : pool)
            if (detail::PoolEntry<RET>::Present(entry)) sum += detail::PoolEntry<RET>::Get(entry).weight;
        constexpr std::int64_t kMax = std::numeric_limits<int>::max() - 1;
        constexpr std::int64_t kMin = std::numeric_limits<int>::min();
        return static_cast<int>(sum > kMax ? kMax : (sum < kMin ? kMin : sum));
    }
};

}  // namespace Varn::Toolkit
