#pragma once
// SavedData — the player's persistent record: the inventory (level index, best score,
// coins) and the two settings flags. Its text is, keys in this order,
//   {"inventory":{"keys":[...],"values":[...]},"vibrationEnabled":true,"audioEnabled":true}
// and a key missing from a saved text keeps the value of a new record.
#include "game/app/SavedDataInventory.h"

class SavedData {
public:
    SavedDataInventory inventory;
    bool vibrationEnabled = true;
    bool audioEnabled = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("inventory", &SavedData::inventory);
        f.Field("vibrationEnabled", &SavedData::vibrationEnabled);
        f.Field("audioEnabled", &SavedData::audioEnabled);
    }
};
