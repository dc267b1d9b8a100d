#pragma once
// SavedDataTUList — a list of saved transaction units.
#include "game/app/SavedDataTU.h"
#include "toolkit/inventory/TransactionUnitList.h"

class SavedDataTUList : public Varn::Toolkit::Inventory::TransactionUnitList<SavedDataTU> {};
