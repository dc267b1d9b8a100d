#pragma once
// Varn::Toolkit::Inventory::TransactionUnitList — an ordered list of transaction units
// (TUType is the unit type, e.g. SavedDataTU).
#include <vector>

namespace Varn::Toolkit::Inventory {

template <class TUType>
class TransactionUnitList {
public:
    std::vector<TUType> content;

    TransactionUnitList() = default;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("content", &TransactionUnitList::content);
    }
};

}  // namespace Varn::Toolkit::Inventory
