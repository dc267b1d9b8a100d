#pragma once
// Varn::Toolkit::Inventory::Inventory — counts (64-bit signed) per item type.
//
// An item type that was never written has no entry and reads as 0; reading never
// adds an entry and nothing here removes one. Costs:
//   HasCost(unit)  true for a count of 0 (entry or not); false without an entry;
//                  otherwise stored count >= unit.count.
//   PayCost(unit)  true and nothing changed for a count of 0; false and nothing
//                  changed when HasCost is false; otherwise subtracts and is true.
// Sums and differences wrap around on 64-bit overflow instead of being undefined.
// The text form is that of SerializableDictionary (two parallel lists).
#include <cstdint>

#include "toolkit/inventory/SerializableDictionary.h"
#include "toolkit/inventory/TransactionUnit.h"
#include "toolkit/inventory/TransactionUnitList.h"

namespace Varn::Toolkit::Inventory {

template <class TUType>
class Inventory : public SerializableDictionary<TUType, std::int64_t> {
public:
    using Unit = TransactionUnit<TUType>;

    std::int64_t GetCount(const TUType& type) const
    {
        const std::int64_t* c = this->Find(type);
        return c ? *c : 0;
    }

    void SetCount(const TUType& type, std::int64_t count) { this->Set(type, count); }

    void AddReward(const TUType& type, std::int64_t count)
    {
        if (std::int64_t* c = this->Find(type))
            *c = Wrap(static_cast<std::uint64_t>(*c) + static_cast<std::uint64_t>(count));
        else
            this->Set(type, count);
    }
    void AddReward(const Unit& unit) { AddReward(unit.type, unit.count); }

    /// Each unit of list.content in order; the units must be (or derive from) Unit.
    template <class UnitType>
    void AddRewards(const TransactionUnitList<UnitType>& list)
    {
        for (const UnitType& unit : list.content) AddReward(static_cast<const Unit&>(unit));
    }

    bool HasCost(const Unit& unit) const
    {
        if (unit.count == 0) return true;
        const std::int64_t* c = this->Find(unit.type);
        return c && *c >= unit.count;
    }

    bool PayCost(const Unit& unit)
    {
        if (unit.count == 0) return true;
        if (!HasCost(unit)) return false;
        std::int64_t* c = this->Find(unit.type);
        *c = Wrap(static_cast<std::uint64_t>(*c) - static_cast<std::uint64_t>(unit.count));
        return true;
    }

private:
    static std::int64_t Wrap(std::uint64_t bits) { return static_cast<std::int64_t>(bits); }
};

}  // namespace Varn::Toolkit::Inventory
