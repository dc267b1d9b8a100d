#pragma once
// Varn::Toolkit::Inventory::TransactionUnit — an amount (64-bit signed) of one item type.
#include <cstdint>
#include <utility>

namespace Varn::Toolkit::Inventory {

template <class TUType>
class TransactionUnit {
public:
    TUType type{};
    std::int64_t count = 0;

    /// An empty unit; the reader fills it in.
    TransactionUnit() = default;
    TransactionUnit(TUType type, std::int64_t count) : type(std::move(type)), count(count) {}

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("type", &TransactionUnit::type);
        f.Field("count", &TransactionUnit::count);
    }
};

}  // namespace Varn::Toolkit::Inventory
