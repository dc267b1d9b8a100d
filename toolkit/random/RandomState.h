#pragma once
// Varn::Toolkit::RandomState — an opaque snapshot of a SeededRandom, made by
// RandomExtensions::Save and turned back into a generator by RandomExtensions::Restore.
// The bytes are the generator's own layout (SeededRandom::GetStateBytes).
#include <cstdint>
#include <vector>

namespace Varn::Toolkit {

class RandomState {
public:
    RandomState() = default;
    explicit RandomState(std::vector<std::uint8_t> state);

    const std::vector<std::uint8_t>& State() const { return state_; }

    friend bool operator==(const RandomState&, const RandomState&) = default;

private:
    std::vector<std::uint8_t> state_;
};

}  // namespace Varn::Toolkit
