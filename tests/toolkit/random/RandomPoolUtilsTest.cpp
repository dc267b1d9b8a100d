/*
 * Checks the weighted pick from a pool of elements. One draw r is made from 0 up to and including
 * the weight sum, and the pick is the first element of positive weight whose running sum reaches
 * r. Scripted draws pin the element for given values of r, and a seeded generator checks the
 * overall spread.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/toolkit/random/ScriptedRandom.h"
#include "toolkit/random/RandomPoolElement.h"
#include "toolkit/random/RandomPoolUtils.h"
#include "toolkit/random/SeededRandom.h"

namespace {

using tftest::ScriptedRandom;
using Varn::Toolkit::RandomPoolElement;
using Varn::Toolkit::RandomPoolUtils;
using Varn::Toolkit::SeededRandom;
using Elem = RandomPoolElement<int>;

// For each pool: the exclusive bound the draw must use (weight sum + 1) and the element
// returned for every value r of that draw.
TEST(RandomPoolUtilsTest, WeightedDrawTable)
{
    struct Case {
        const char* name;
        std::vector<Elem> pool;
        int bound;
        std::vector<int> byR;
    };
    // With weights 3 and 1 the running sums are 3 and 4, so r = 0 to 3 picks 1 and r = 4 picks 2.
    // The first positive weight thus gets one extra value of r. Elements of zero or negative
    // weight are passed over in the walk, but a negative one still counts in the sum: -1 + 2 + 1 =
    // 2 gives bound 3.
    const std::vector<Case> cases = {
        {"weights 3,1", {{1, 3}, {2, 1}}, 5, {1, 1, 1, 1, 2}},
        {"weights 0,2,0", {{10, 0}, {20, 2}, {30, 0}}, 3, {20, 20, 20}},
        {"weights 1,1,1", {{4, 1}, {5, 1}, {6, 1}}, 4, {4, 4, 5, 6}},
        {"negative weight lowers the sum", {{7, -1}, {8, 2}, {9, 1}}, 3, {8, 8, 8}},
        {"all zero", {{1, 0}, {2, 0}}, 1, {0}},
        {"empty pool", {}, 1, {0}},
    };
    for (const Case& tc : cases) {
        for (int r = 0; r < tc.bound; ++r) {
            SCOPED_TRACE(testing::Message() << tc.name << ", r = " << r);
            ScriptedRandom random;
            random.rangeValues = {r};
            EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, tc.pool), tc.byR[static_cast<std::size_t>(r)]);
            // Even a pool with nothing to pick makes its one draw.
            EXPECT_EQ(random.calls, std::vector{ScriptedRandom::RangeCall(0, tc.bound)});
        }
    }
}

TEST(RandomPoolUtilsTest, NullEntriesAreEmptySlots)
{
    Elem five{5, 2}, six{6, 1};
    const std::vector<const Elem*> pool = {nullptr, &five, nullptr, &six};
    // Null slots add no weight: the sum is 2 + 1 = 3, so r = 2 is the last value for 5.
    const std::pair<int, int> rToElement[] = {{0, 5}, {2, 5}, {3, 6}};
    for (auto [r, expected] : rToElement) {
        SCOPED_TRACE(testing::Message() << "r = " << r);
        ScriptedRandom random;
        random.rangeValues = {r};
        EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, pool), expected);
        EXPECT_EQ(random.calls, std::vector{ScriptedRandom::RangeCall(0, 4)});
    }
}

TEST(RandomPoolUtilsTest, NoPositiveWeightYieldsDefaultOfElementType)
{
    const std::string name = "x";
    const std::vector<RandomPoolElement<const std::string*>> pool = {{&name, 0}};
    ScriptedRandom random;
    random.rangeValues = {0};
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, pool), nullptr);
}

TEST(RandomPoolUtilsTest, DrawsFromSeededGeneratorWithExplicitTypes)
{
    const std::vector<Elem> pool = {{1, 3}, {2, 1}, {3, 0}};
    // Equal seeds let the explicit and the deduced template call be compared draw by draw.
    SeededRandom a(12345), b(12345);
    int seenOne = 0, seenTwo = 0;
    for (int i = 0; i < 200; ++i) {
        const int v = RandomPoolUtils::DrawElementFromPool<Elem, int>(a, pool);
        ASSERT_EQ(v, RandomPoolUtils::DrawElementFromPool(b, pool));
        seenOne += v == 1;
        seenTwo += v == 2;
    }
    // Element 3 has weight 0, so ones and twos must make up all 200 draws. Four of the five values
    // of r pick 1.
    EXPECT_EQ(seenOne + seenTwo, 200);
    EXPECT_GT(seenOne, seenTwo);
    EXPECT_GT(seenTwo, 0);
}

}  // namespace
