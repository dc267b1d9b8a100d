/*
 * Reduces a level index to its place in the repeating pattern and searches the fire list for it.
 */
#include "game/ambiance/AmbiancesDef.h"

#include <algorithm>

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Ambiance::AmbiancesDef)

namespace Ambiance {

bool AmbiancesDef::IsFireLevel(int levelIdx) const
{
    if (levelIdx < 0) return false;
    // With period 4, index 5 becomes key 1, so listed values of 4 or more never match.
    const int key = fireLevelsPeriod > 0 ? levelIdx % fireLevelsPeriod : levelIdx;
    return std::find(fireLevels.begin(), fireLevels.end(), key) != fireLevels.end();
}

}  // namespace Ambiance
