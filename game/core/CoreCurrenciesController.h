#pragma once
// CoreCurrenciesController: the currency won during one run, and its one-time
// multiplication. A plain object owned by the core controller, which gives it
// CoreDef.currencies on creation (Setup) and resets it at every warm-up.
//
// WinCurrency adds to CurrenciesWon and announces the gain on onWinCurrencies.
// MultiplyCurrencies, once per run, announces (currencyMultiplier − 1) × the gain so
// far as one more gain, so the total becomes currencyMultiplier times what it was,
// marks the run as multiplied and fires onMultiplyCurrencies; later calls in the same
// run do nothing. A multiplier of 1, or nothing won, announces a gain of 0.
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "game/core/CoreDef.h"

class CoreCurrenciesController {
public:
    /// (amount gained, the node the coins come from).
    engine::Event<int, engine::Node*> onWinCurrencies;
    engine::Event<> onMultiplyCurrencies;

    const CoreCurrenciesDef& Def() const { return def_; }
    /// Won in this run so far, multiplication included.
    int CurrenciesWon() const { return currenciesWon_; }
    /// True once this run's gain has been multiplied.
    bool CurrenciesMultiplied() const { return currenciesMultiplied_; }

    void Setup(const CoreCurrenciesDef& def);
    /// A new run: not multiplied, nothing won.
    void Reset();
    void WinCurrency(int count, engine::Node* from);
    void MultiplyCurrencies(engine::Node* from);

private:
    CoreCurrenciesDef def_;
    int currenciesWon_ = 0;
    bool currenciesMultiplied_ = false;
};
