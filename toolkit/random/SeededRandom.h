#pragma once
// Varn::Toolkit::SeededRandom — the seeded pseudo-random generator of the game.
//
// Deterministic and identical on every platform and compiler: it is built from raw
// 32-bit outputs of a PCG32 generator (64-bit state, XSH-RR output, fixed stream)
// and never goes through <random> distributions, whose results differ between
// standard libraries. The int seed is spread over the 64-bit state with splitmix64,
// so nearby seeds start far apart.
//
// Draws:
//   Next()          uniform in [0, 2147483647)
//   Next(min, max)  uniform in [min, max), max exclusive. When max <= min it returns
//                   min and draws nothing. Next(0, 1) draws (and returns 0).
//   NextDouble()    uniform in [0, 1), made of 53 random bits (two raw outputs).
// Integer ranges are unbiased (Lemire's multiply-and-reject): a call usually takes
// one raw output, and rarely more, but always the same number for the same state.
//
// The state can be written to bytes and read back (GetStateBytes / FromStateBytes);
// the byte layout is fixed (tag, then the state little-endian) so a snapshot taken on
// one platform restores on another.
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Varn::Toolkit {

class SeededRandom {
public:
    SeededRandom() : SeededRandom(0) {}
    explicit SeededRandom(int seed);

    /// A seed that changes from run to run: the steady and the system clocks mixed,
    /// kept to 31 bits.
    static int ClockSeed();

    int Next();
    int Next(int min, int max);
    double NextDouble();

    /// One raw 32-bit output; every other draw is made of these.
    std::uint32_t NextUInt32();

    /// The complete state as bytes: 4 tag bytes, then the 64-bit state little-endian.
    std::vector<std::uint8_t> GetStateBytes() const;
    /// Rebuilds a generator from GetStateBytes output; nullopt when the bytes are not
    /// such a snapshot (wrong size or tag).
    static std::optional<SeededRandom> FromStateBytes(std::span<const std::uint8_t> bytes);

    friend bool operator==(const SeededRandom&, const SeededRandom&) = default;

private:
    struct RawState {
        std::uint64_t value;
    };
    explicit SeededRandom(RawState raw) : state_(raw.value) {}

    /// Uniform in [0, range) for range >= 1.
    std::uint32_t NextBelow(std::uint32_t range);

    std::uint64_t state_;
};

/// Anything shaped like SeededRandom: the random utilities are written against this so
/// that tests can script the values a generator returns.
template <class R>
concept RandomSource = requires(R& r, int a, int b) {
    { r.Next() } -> std::convertible_to<int>;
    { r.Next(a, b) } -> std::convertible_to<int>;
    { r.NextDouble() } -> std::convertible_to<double>;
};

}  // namespace Varn::Toolkit
