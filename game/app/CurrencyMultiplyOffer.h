#pragma once
// CurrencyMultiplyOffer: after a won run, the offer to multiply the run's coins by
// CoreDef.currencies.currencyMultiplier in exchange for a rewarded video (the victory
// screen shows it).
//
// Available while the run is won, its coins are not multiplied yet, no video for it
// is under way, and the facade has a rewarded video ready. Offer(done) shows the
// video; a watched one multiplies the run's coins (the extra gain is announced from
// the player, so the application controller banks it like any other gain) and
// `done` gets true; a video closed early, failed or not offered gets false and
// nothing changes. `done` is called exactly once per Offer. Once per won run: a
// second Offer after the multiplication answers false.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class AppController;
class CoreController;

class CurrencyMultiplyOffer final : public engine::Component {
public:
    ENGINE_COMPONENT(CurrencyMultiplyOffer)

    engine::Ref<AppController> app;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("app", &CurrencyMultiplyOffer::app);
    }

    bool IsAvailable() const;
    void Offer(std::function<void(bool)> done);

private:
    CoreController* Core() const;
    void OnVideo(bool watched, const std::function<void(bool)>& done);

    bool pending_ = false;
    int warmups_ = 0;  // warm-ups seen: a video that outlives its run multiplies nothing
    int offeredAtWarmup_ = 0;
    bool subscribed_ = false;
    engine::Subscription warmup_;
};
