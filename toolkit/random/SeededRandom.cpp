/*
 * Turns one 64-bit state into repeatable integers and doubles. A seed is scrambled into the state,
 * NextUInt32 steps it, and the integer and floating-point draws are built on that step, so adding,
 * dropping or reordering a draw shifts every later value. The snapshot functions copy the state
 * without advancing it.
 */
#include "toolkit/random/SeededRandom.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace Varn::Toolkit {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;  // fixed stream, must be odd
constexpr std::array<std::uint8_t, 4> kStateTag = {'P', 'C', 'G', '1'};
constexpr std::size_t kStateSize = kStateTag.size() + 8;

std::uint64_t SplitMix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

// Sign extension and the mixing are both one-to-one, so different seeds, negative ones included,
// never share a starting state.
SeededRandom::SeededRandom(int seed) : state_(SplitMix64(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))))
{}

std::uint32_t SeededRandom::NextUInt32()
{
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    // Rotates right by the state's top five bits. With rot 0 the left shift would be 32, which is
    // undefined; the mask makes it 0 and the value passes unchanged.
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

std::uint32_t SeededRandom::NextBelow(std::uint32_t range)
{
    // Lemire: the high half of raw * range is uniform once the low half is outside
    // the 2^32 mod range values that would over-represent some results.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt32()) * range;
    auto low = static_cast<std::uint32_t>(m);
    // The threshold is always below range, so this test skips the costly modulo for most draws.
    // For range 6 the threshold is 4, and low halves 0 to 3 are redrawn.
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt32()) * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int SeededRandom::Next()
{
    return static_cast<int>(NextBelow(2147483647u));
}

int SeededRandom::Next(int min, int max)
{
    if (max <= min) return min;
    // Widened first because the difference can overflow int: the full span from -2147483648 to
    // 2147483647 is 4294967295, which still fits 32 unsigned bits.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + NextBelow(range));
}

double SeededRandom::NextDouble()
{
    // Separate statements fix which output supplies the high bits.
    const std::uint64_t high = NextUInt32() >> 5;                                 // 27 bits
    const std::uint64_t low = NextUInt32() >> 6;                                  // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);  // 2^-53
}

std::vector<std::uint8_t> SeededRandom::GetStateBytes() const
{
    std::vector<std::uint8_t> bytes(kStateTag.begin(), kStateTag.end());
    bytes.reserve(kStateSize);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(state_ >> (8 * i)));
    return bytes;
}

std::optional<SeededRandom> SeededRandom::FromStateBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kStateSize) return std::nullopt;
    for (std::size_t i = 0; i < kStateTag.size(); ++i)
        if (bytes[i] != kStateTag[i]) return std::nullopt;
    std::uint64_t value = 0;
    // The cast comes before the shift, as shifting a promoted int by 32 or more is undefined.
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[kStateTag.size() + i]) << (8 * i);
    return SeededRandom(RawState{value});
}

int SeededRandom::ClockSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                       std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<int>(static_cast<std::uint64_t>(ticks) & 0x7FFFFFFF);
}

}  // namespace Varn::Toolkit
