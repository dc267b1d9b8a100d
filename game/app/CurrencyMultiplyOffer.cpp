/*
 * Trades a rewarded video for a multiplication of the won run's coins. Offer checks IsAvailable,
 * notes the current warm-up count and shows the video; OnVideo later compares that count and the
 * game state before it multiplies, since the game may have moved on meanwhile.
 */
#include "game/app/CurrencyMultiplyOffer.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "publishing/MetaSauce.h"

ENGINE_REGISTER_COMPONENT(CurrencyMultiplyOffer)

CoreController* CurrencyMultiplyOffer::Core() const
{
    const AppController* a = app.Get();
    return a ? a->coreGame.Get() : nullptr;
}

bool CurrencyMultiplyOffer::IsAvailable() const
{
    const CoreController* core = Core();
    VARN::MetaSauce* sauce = VARN::MetaSauce::Instance();
    return core && !pending_ && core->GameStateMachine.CurrentState() == &core->GS_WON &&
           !core->currenciesController.CurrenciesMultiplied() && sauce && sauce->IsRewardedVideoAvailable();
}

void CurrencyMultiplyOffer::Offer(std::function<void(bool)> done)
{
    CoreController* core = Core();
    if (!IsAvailable()) {
        engine::Log::Info("The coin multiplication is not available");
        if (done) done(false);
        return;
    }
    if (!subscribed_) {
        subscribed_ = true;
        // Counting may begin this late because only the difference between offer and answer
        // matters.
        warmup_ = core->onWarmup.Subscribe([this] { ++warmups_; });
    }
    // Set before the video is requested, so an answer arriving within that call can clear it.
    pending_ = true;
    offeredAtWarmup_ = warmups_;
    // The answer may come after this component is gone; the Ref then yields null and done still
    // gets its false.
    engine::Ref<CurrencyMultiplyOffer> self(this);
    VARN::MetaSauce::Instance()->ShowRewardedVideo(
        [self, done = std::move(done)](bool watched) {
            if (CurrencyMultiplyOffer* offer = self.Get())
                offer->OnVideo(watched, done);
            else if (done)
                done(false);
        },
        "currency_multiplier");
}

void CurrencyMultiplyOffer::OnVideo(bool watched, const std::function<void(bool)>& done)
{
    pending_ = false;
    CoreController* core = Core();
    // Offered at count 2 and answered at 3, the video belongs to an earlier run, even if the
    // present one is won too.
    const bool sameRun = core && warmups_ == offeredAtWarmup_ && core->GameStateMachine.CurrentState() == &core->GS_WON;
    const bool multiply = watched && sameRun && !core->currenciesController.CurrenciesMultiplied();
    if (multiply) {
        Player* player = core->CurrentPlayer();
        core->currenciesController.MultiplyCurrencies(player ? &player->GetNode() : nullptr);
    }
    if (done) done(multiply);
}
