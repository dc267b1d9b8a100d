/*
 * Converts a SeededRandom to a RandomState and back, using the byte format SeededRandom writes and
 * checks.
 */
#include "toolkit/random/RandomExtensions.h"

namespace Varn::Toolkit {

RandomState RandomExtensions::Save(const SeededRandom& random)
{
    return RandomState(random.GetStateBytes());
}

SeededRandom RandomExtensions::Restore(const RandomState& state)
{
    // A default-constructed RandomState has no bytes, so it takes the fallback.
    if (auto restored = SeededRandom::FromStateBytes(state.State())) return *restored;
    engine::Log::Error("RandomState does not hold a generator state");
    return SeededRandom(0);
}

}  // namespace Varn::Toolkit
