#pragma once
// SavedDataTUType — an item type of the saved inventory, with the three the game
// keeps: CURRENCY (coins), BEST_SCORE_DEFAULT (best score) and LEVEL_IDX (index of the
// level the next run plays). All three have the empty id. They are initialised with
// the program's other globals, so do not use them from another global's initialiser.
#include <string>
#include <utility>

#include "game/app/SavedDataTUCategory.h"
#include "toolkit/inventory/TUTypeStrId.h"

class SavedDataTUType : public Varn::Toolkit::Inventory::TUTypeStrId<SavedDataTUCategory> {
public:
    /// A default item type; the reader fills it in.
    SavedDataTUType() = default;
    SavedDataTUType(SavedDataTUCategory category, std::string id) : TUTypeStrId(category, std::move(id)) {}

    static const SavedDataTUType CURRENCY;
    static const SavedDataTUType BEST_SCORE_DEFAULT;
    static const SavedDataTUType LEVEL_IDX;
};
