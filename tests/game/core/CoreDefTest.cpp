/*
 * Builds definitions that hold only range sizes and checks which level record an index resolves
 * to, with indices below zero and past the last range included.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/CoreDef.h"

namespace {

CoreDef WithRanges(const std::vector<int>& levelCounts)
{
    CoreDef def;
    for (int count : levelCounts) def.levels.push_back(LevelDef{.levelCount = count});
    return def;
}

// Each case: the range sizes, then the record index expected for each level index.
TEST(CoreDefTest, GetLevelFindsTheLastRangeStartingAtOrBeforeTheIndex)
{
    struct Case {
        std::vector<int> levelCounts;
        std::int64_t levelIdx;
        std::size_t record;
    };
    // Sizes {3, 5, 2} start at 0, 3 and 8, so index 7 gives record 1 and 1000 stays in the last.
    // In {2, 0, 4} the empty range and the next both start at 2, and the later one wins.
    const Case cases[] = {
        {{3, 5, 2}, 0, 0},    {{3, 5, 2}, 2, 0},  {{3, 5, 2}, 3, 1}, {{3, 5, 2}, 7, 1}, {{3, 5, 2}, 8, 2},
        {{3, 5, 2}, 1000, 2}, {{3, 5, 2}, -1, 0}, {{0}, 0, 0},       {{0}, 57, 0},      {{0}, -3, 0},
        {{2, 0, 4}, 1, 0},    {{2, 0, 4}, 2, 2},  {{2, 0, 4}, 5, 2}, {{2, 0, 4}, 6, 2},
    };
    for (const Case& c : cases) {
        const CoreDef def = WithRanges(c.levelCounts);
        SCOPED_TRACE(testing::Message() << "levelIdx " << c.levelIdx << ", ranges of " << c.levelCounts.size());
        EXPECT_EQ(&def.GetLevel(c.levelIdx), &def.levels[c.record]);
    }
}

}  // namespace
