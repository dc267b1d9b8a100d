#pragma once
// SavedDataTUCategory — the category of an item in the saved inventory. The saved
// file stores the integer values; 2 is reserved.
#include <cstdint>

enum class SavedDataTUCategory : std::int32_t {
    CURRENCY = 0,
    SKIN = 1,
    BEST_SCORE_DEFAULT = 10,
    PLAYER_LEVEL = 11,
};
