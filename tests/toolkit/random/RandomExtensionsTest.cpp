/*
 * Checks the helpers that turn raw draws from a generator into booleans, ranges, list picks and
 * snapshots. A scripted generator fixes the raw value, so a test can pin the exact result and the
 * number and kind of draws. The draw count matters because an extra draw would shift all later
 * values of a seeded sequence. A real seeded generator covers bounds and the save and restore
 * round trip.
 */
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/toolkit/random/ScriptedRandom.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomState.h"
#include "toolkit/random/SeededRandom.h"

namespace {

using tftest::ScriptedRandom;
using Varn::Toolkit::RandomExtensions;
using Varn::Toolkit::RandomState;
using Varn::Toolkit::SeededRandom;
using Calls = std::vector<ScriptedRandom::Call>;

// Tests compare the whole call list with these, so an extra draw fails as surely as one of the
// wrong kind.
const Calls kNone{};
const Calls kOneNext{ScriptedRandom::NextCall()};
const Calls kOneDouble{ScriptedRandom::DoubleCall()};

TEST(RandomExtensionsTest, BoolIsTrueFromOneHalfUp)
{
    for (auto [d, expected] :
         std::array<std::pair<double, bool>, 4>{{{0.0, false}, {0.4999999, false}, {0.5, true}, {0.99, true}}}) {
        SCOPED_TRACE(testing::Message() << "NextDouble = " << d);
        ScriptedRandom random;
        random.doubleValues = {d};
        EXPECT_EQ(RandomExtensions::Bool(random), expected);
        EXPECT_EQ(random.calls, kOneDouble);
    }
}

TEST(RandomExtensionsTest, IntMinMaxIncludesBothEndsInEitherOrder)
{
    struct Case {
        int n1, n2, next, expected;
        bool draws;
    };
    // The rows fit low + Next % (high - low + 1). For 5 and 2 with Next = 7 that is 2 + 7 % 4 = 5.
    // The last row spans 2^32 values, which an int can't hold, and gives INT_MIN + 2147483646 =
    // -2. Equal ends need no draw.
    const Case cases[] = {
        {4, 4, 0, 4, false},
        {2, 5, 0, 2, true},
        {2, 5, 3, 5, true},
        {2, 5, 4, 2, true},
        {5, 2, 7, 5, true},
        {-3, 3, 10, 0, true},
        {INT_MIN, INT_MAX, 2147483646, -2, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "MinMax(" << tc.n1 << ", " << tc.n2 << ") with Next = " << tc.next);
        ScriptedRandom random;
        // Rows without a draw leave the script empty, so a stray call also fails inside the
        // generator.
        if (tc.draws) random.nextValues = {tc.next};
        EXPECT_EQ(RandomExtensions::MinMax(random, tc.n1, tc.n2), tc.expected);
        EXPECT_EQ(random.calls, tc.draws ? kOneNext : kNone);
    }

    SeededRandom seeded(8);
    for (int i = 0; i < 200; ++i) {
        const int v = RandomExtensions::MinMax(seeded, 5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
    }
}

TEST(RandomExtensionsTest, FloatMinMaxScalesOneDoubleDraw)
{
    struct Case {
        float min, max;
        double d;
        float expected;
    };
    // This is the largest double below 1, the worst case for rounding up to the excluded end.
    const double justBelowOne = 1.0 - std::ldexp(1.0, -53);
    // The result is min + (max - min) * d, so 3 and 1 with d = 0.25 give 3 - 0.5 = 2.5. If
    // rounding to float lands on max, the neighbouring float towards min is returned. The last row
    // needs no such step, as -2^-53 is an exact float. Equal ends still draw here, unlike the int
    // version.
    const Case cases[] = {
        {1.0f, 3.0f, 0.0, 1.0f},
        {1.0f, 3.0f, 0.5, 2.0f},
        {3.0f, 1.0f, 0.25, 2.5f},
        {2.0f, 2.0f, 0.7, 2.0f},
        {0.0f, 1.0f, justBelowOne, std::nextafter(1.0f, 0.0f)},  // rounding would give max
        {1.0f, 2.0f, justBelowOne, std::nextafter(2.0f, 1.0f)},
        {2.0f, 1.0f, justBelowOne, std::nextafter(1.0f, 2.0f)},
        {-1.0f, 0.0f, justBelowOne, static_cast<float>(-std::ldexp(1.0, -53))},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "MinMax(" << tc.min << "f, " << tc.max << "f) with d = " << tc.d);
        ScriptedRandom random;
        random.doubleValues = {tc.d};
        EXPECT_EQ(RandomExtensions::MinMax(random, tc.min, tc.max), tc.expected);
        EXPECT_EQ(random.calls, kOneDouble);
    }
}

TEST(RandomExtensionsTest, ListIndexDrawsOnlyWithTwoOrMoreElements)
{
    struct Case {
        int count, expected;
        bool draws;
    };
    // Counts of zero or less give -1, and a single element gives 0 without a draw. For three
    // elements, 5 % 3 = 2.
    const Case cases[] = {{-2, -1, false}, {0, -1, false}, {1, 0, false}, {3, 2, true}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "count " << tc.count);
        ScriptedRandom random;
        if (tc.draws) random.nextValues = {5};
        EXPECT_EQ(RandomExtensions::ListIndex(random, tc.count), tc.expected);
        EXPECT_EQ(random.calls, tc.draws ? kOneNext : kNone);
    }

    ScriptedRandom random;
    // The container overloads use the size as count: 4 % 3 = 1 and 4 % 4 = 0.
    random.nextValues = {4, 4};
    EXPECT_EQ(RandomExtensions::ListIndex(random, std::vector<int>(3)), 1);
    EXPECT_EQ(RandomExtensions::ListIndex(random, std::array<char, 4>{}), 0);
}

TEST(RandomExtensionsTest, ListElemPicksByIndex)
{
    const std::vector<std::string> three = {"a", "b", "c"};
    ScriptedRandom random;
    random.nextValues = {4};
    EXPECT_EQ(RandomExtensions::ListElem(random, three), "b");
    EXPECT_EQ(random.calls, kOneNext);

    ScriptedRandom single;
    EXPECT_EQ(RandomExtensions::ListElem(single, std::vector<std::string>{"only"}), "only");
    EXPECT_EQ(single.calls, kNone);
}

TEST(RandomExtensionsTest, ListElemOnEmptyListLogsAndReturnsDefault)
{
    engine::LogCapture log;
    ScriptedRandom random;
    // The default is a value-initialised element, hence nullptr for a pointer type.
    EXPECT_EQ(RandomExtensions::ListElem(random, std::vector<const int*>{}), nullptr);
    EXPECT_EQ(random.calls, kNone);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"ListElem called on an empty list"});
}

TEST(RandomExtensionsTest, RestoreContinuesTheSavedSequence)
{
    SeededRandom original(777);
    // Three draws move the state away from the seed, so a snapshot that held the seed alone would
    // fail below.
    for (int i = 0; i < 3; ++i) original.Next(0, 100);
    const RandomState saved = RandomExtensions::Save(original);
    EXPECT_FALSE(saved.State().empty());

    SeededRandom restored = RandomExtensions::Restore(saved);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(restored.Next(), original.Next());
        ASSERT_EQ(restored.Next(-10, 10), original.Next(-10, 10));
        ASSERT_EQ(restored.NextDouble(), original.NextDouble());
    }
    // The snapshot is a value: restoring it again starts over from the same point.
    SeededRandom again = RandomExtensions::Restore(saved);
    // By now original and restored have both moved on, so the saved point is rebuilt by replaying
    // the same three draws.
    SeededRandom fresh(777);
    for (int i = 0; i < 3; ++i) fresh.Next(0, 100);
    EXPECT_EQ(again, fresh);
}

TEST(RandomExtensionsTest, RestoreOfForeignSnapshotLogsAndSeedsWithZero)
{
    // The auto variable holds its own copy of the bytes, which outlives the temporary snapshot and
    // can be cut by one byte.
    auto truncated = RandomExtensions::Save(SeededRandom(1)).State();
    truncated.pop_back();
    for (const RandomState& bad : {RandomState{}, RandomState({1, 2, 3}), RandomState(truncated)}) {
        SCOPED_TRACE(testing::Message() << bad.State().size() << " bytes");
        // A capture per case shows that each bad snapshot logs exactly one error.
        engine::LogCapture log;
        EXPECT_EQ(RandomExtensions::Restore(bad), SeededRandom(0));
        EXPECT_EQ(log.Texts(engine::LogLevel::Error),
                  std::vector<std::string>{"RandomState does not hold a generator state"});
    }
}

}  // namespace
