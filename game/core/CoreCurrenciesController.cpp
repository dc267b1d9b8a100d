/*
 * Keeps one run's currency total, and sends every gain, the multiplication's extra share included,
 * through WinCurrency.
 */
#include "game/core/CoreCurrenciesController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
/// Counts stay within int: a sum or product past its range stops at the bound.
int Saturate(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void CoreCurrenciesController::Setup(const CoreCurrenciesDef& def)
{
    def_ = def;
}

void CoreCurrenciesController::Reset()
{
    currenciesMultiplied_ = false;
    currenciesWon_ = 0;
}

void CoreCurrenciesController::WinCurrency(int count, engine::Node* from)
{
    // Added in 64 bits so the sum cannot overflow before it is clamped; listeners still get the
    // unclamped count.
    currenciesWon_ = Saturate(static_cast<std::int64_t>(currenciesWon_) + count);
    onWinCurrencies.Invoke(count, from);
}

void CoreCurrenciesController::MultiplyCurrencies(engine::Node* from)
{
    if (currenciesMultiplied_) return;
    // With a multiplier of 3 and 20 won, the extra gain is (3 - 1) * 20 = 40, which brings the
    // total to 60.
    WinCurrency(Saturate((static_cast<std::int64_t>(def_.currencyMultiplier) - 1) * currenciesWon_), from);
    currenciesMultiplied_ = true;
    onMultiplyCurrencies.Invoke();
}
