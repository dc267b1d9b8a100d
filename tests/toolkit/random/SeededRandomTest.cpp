/*
 * Pins the number sequence of the seeded generator and checks its ranges, the precision of its
 * doubles and its state bytes. Generators are used as values: a copy is a snapshot, and comparing
 * it with the generator afterwards shows whether a call drew anything.
 */
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/random/SeededRandom.h"

namespace {

using Varn::Toolkit::SeededRandom;

// A run of every kind of draw, including ranges wide enough to hit the rejection path.
std::vector<double> MixedRun(SeededRandom& r)
{
    // A double holds each int exactly, so mixing both kinds in one vector loses nothing in the
    // comparisons.
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(r.Next());
        out.push_back(r.Next(-7, 13));
        out.push_back(r.Next(0, INT_MAX));
        out.push_back(r.Next(INT_MIN, INT_MAX));
        out.push_back(r.NextDouble());
    }
    return out;
}

TEST(SeededRandomTest, GoldenSequenceForSeed12345)
{
    // Pinned: a change here changes every seeded level of the game.
    SeededRandom r(12345);
    // The order of draws is part of the expectation, because each one moves the state on which the
    // next depends.
    const std::vector<int> expected = {1242663643, 1256420083, 9201686, 1827174759, 1104966484};
    std::vector<int> actual;
    for (int i = 0; i < 5; ++i) actual.push_back(r.Next());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(r.Next(-5, 5), -5);
    EXPECT_EQ(r.NextDouble(), 0.06708686066505698);
}

TEST(SeededRandomTest, SameSeedGivesSameSequenceAndSeedsDiffer)
{
    SeededRandom a(42), b(42);
    EXPECT_EQ(MixedRun(a), MixedRun(b));
    // Equal output isn't enough: the states after the runs must match as well.
    EXPECT_EQ(a, b);

    std::set<std::vector<double>> runs;
    for (int seed : {0, 1, -1, 42, INT_MIN, INT_MAX}) {
        SeededRandom r(seed);
        runs.insert(MixedRun(r));
    }
    // Identical runs would merge in the set, so six entries mean that all six seeds differ.
    EXPECT_EQ(runs.size(), 6u);

    SeededRandom byDefault;
    EXPECT_EQ(byDefault, SeededRandom(0));
}

TEST(SeededRandomTest, RangedDrawsStayInBoundsAndReachEveryValue)
{
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 4}, {10, 17}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 5}};
    SeededRandom r(7);
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "Next(" << tc.min << ", " << tc.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            // Range {0, 1} can yield nothing but 0, so comparing states is what proves that it
            // still draws.
            const SeededRandom before = r;
            const int v = r.Next(tc.min, tc.max);
            ASSERT_GE(v, tc.min);
            ASSERT_LT(v, tc.max);
            ASSERT_NE(r, before) << "every non-empty range draws";
            seen.insert(v);
        }
        // The upper bound is exclusive: {-3, 4} has 4 - (-3) = 7 values. The fixed seed makes the
        // coverage repeatable.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(tc.max - tc.min));
    }
}

TEST(SeededRandomTest, EmptyRangeReturnsMinWithoutDrawing)
{
    SeededRandom r(3);
    const SeededRandom before = r;
    EXPECT_EQ(r.Next(5, 5), 5);
    // A max below min counts as empty too, and min comes back unchanged.
    EXPECT_EQ(r.Next(9, -2), 9);
    EXPECT_EQ(r, before);
}

TEST(SeededRandomTest, FullWidthDrawsStayInBounds)
{
    SeededRandom r(99);
    // Bounds alone would also pass for a generator stuck in a small part of the range. These flags
    // show that the upper half and both signs are reached.
    bool sawNegative = false, sawPositive = false, sawHighBit = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = r.Next();
        ASSERT_GE(n, 0);
        ASSERT_LT(n, INT_MAX);
        sawHighBit |= n >= (1 << 30);

        const int w = r.Next(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
        sawNegative |= w < 0;
        sawPositive |= w > 0;

        const double d = r.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_TRUE(sawHighBit);
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(SeededRandomTest, NextDoubleCarries53RandomBits)
{
    SeededRandom r(5);
    bool lowBitSet = false;
    for (int i = 0; i < 64; ++i) {
        // Scaling by a power of two is exact, so a whole number here proves a multiple of 2^-53,
        // and an odd one proves that the last bit was set.
        const double scaled = r.NextDouble() * 9007199254740992.0;  // 2^53
        ASSERT_EQ(scaled, std::floor(scaled)) << "a multiple of 2^-53";
        lowBitSet |= std::fmod(scaled, 2.0) == 1.0;
    }
    EXPECT_TRUE(lowBitSet) << "the lowest of the 53 bits is random too";
}

TEST(SeededRandomTest, StateBytesRoundTripAndRejectForeignBytes)
{
    SeededRandom r(2024);
    // One draw first, so the bytes must carry the position in the sequence and not just the seed.
    r.Next();
    const auto bytes = r.GetStateBytes();
    auto copy = SeededRandom::FromStateBytes(bytes);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(MixedRun(*copy), MixedRun(r));

    auto wrongTag = bytes;
    // Flipping all bits of the first byte guarantees that it differs from the original.
    wrongTag[0] ^= 0xFF;
    const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    auto longer = bytes;
    longer.push_back(0);
    for (const auto& bad : {wrongTag, shorter, longer, std::vector<std::uint8_t>{}})
        EXPECT_FALSE(SeededRandom::FromStateBytes(bad).has_value());
}

}  // namespace
