#pragma once
// SavedDataTU — an amount of one saved item type; the 32-bit count is widened with
// its sign.
#include <cstdint>
#include <string>
#include <utility>

#include "game/app/SavedDataTUType.h"
#include "toolkit/inventory/TransactionUnit.h"

class SavedDataTU : public Varn::Toolkit::Inventory::TransactionUnit<SavedDataTUType> {
public:
    /// An empty unit; the reader fills it in.
    SavedDataTU() = default;
    SavedDataTU(SavedDataTUCategory category, std::string id, std::int32_t count)
        : TransactionUnit(SavedDataTUType(category, std::move(id)), count)
    {}
    SavedDataTU(SavedDataTUType type, std::int32_t count) : TransactionUnit(std::move(type), count) {}
};
