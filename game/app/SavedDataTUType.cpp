/*
 * Defines the saved inventory's shared item types; LEVEL_IDX is the one filed under PLAYER_LEVEL.
 */
#include "game/app/SavedDataTUType.h"

const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};
