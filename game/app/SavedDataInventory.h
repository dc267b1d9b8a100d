#pragma once
// SavedDataInventory — the counts of the player's record, per saved item type.
#include "game/app/SavedDataTUType.h"
#include "toolkit/inventory/Inventory.h"

class SavedDataInventory : public Varn::Toolkit::Inventory::Inventory<SavedDataTUType> {};
