#pragma once
// UICoins: the coin counter of the HUD and the coins that fly into it.
//
// The counter shows the saved coin count and counts to every change of it. Each award
// of the run's currency controller pops one coin per coin at the screen position of
// the world point where it was won (plus a random offset, none for the first), the
// coins of an award `dt` apart (minPoppinCoinDT, or maxPoppingCoinGroupDuration /
// count when that is shorter), a new award queuing behind the coins not popped yet.
// A coin is a pooled copy of poppingCurrencyTemplate that flies to currencyTargetPos
// and goes back to its pool; each arrival plays collectCoinDoneSFX once, each award
// collectCoinSFX. The coins belong to this widget: they keep coming whichever screen
// shows.
//
// The random offsets and the arrival tangents draw from PopRandom(), a generator of
// the coin widgets (the engine has no global random source), not the seeded level.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/fx/SFX.h"
#include "toolkit/random/SeededRandom.h"

namespace engine {
class Node;
class RectTransform;
}  // namespace engine
namespace Varn::Toolkit::UI {
class UIIncrementableCounter;
class UIMoveToTarget;
}  // namespace Varn::Toolkit::UI
class AppController;

class UICoins final : public engine::Component {
public:
    ENGINE_COMPONENT(UICoins)

    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> coinsCounter;
    engine::Ref<Varn::Toolkit::UI::UIMoveToTarget> poppingCurrencyTemplate;
    engine::Ref<engine::RectTransform> currencyTargetPos;
    engine::Ref<engine::Node> poppingCont;
    float minPoppinCoinDT = 0.08f;
    float maxPoppingCoinGroupDuration = 0.8f;
    glm::vec3 maxPoppingCoinGroupDelta{0.6f, 0.4f, 0.6f};
    Varn::Toolkit::SFX collectCoinSFX;
    Varn::Toolkit::SFX collectCoinDoneSFX;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("coinsCounter", &UICoins::coinsCounter);
        f.Field("poppingCurrencyTemplate", &UICoins::poppingCurrencyTemplate);
        f.Field("currencyTargetPos", &UICoins::currencyTargetPos);
        f.Field("poppingCont", &UICoins::poppingCont);
        f.Field("minPoppinCoinDT", &UICoins::minPoppinCoinDT);
        f.Field("maxPoppingCoinGroupDuration", &UICoins::maxPoppingCoinGroupDuration);
        f.Field("maxPoppingCoinGroupDelta", &UICoins::maxPoppingCoinGroupDelta);
        f.Field("collectCoinSFX", &UICoins::collectCoinSFX);
        f.Field("collectCoinDoneSFX", &UICoins::collectCoinDoneSFX);
        f.Field("nextPoppingCoinMinTime", &UICoins::nextPoppingCoinMinTime, engine::NotAuthored);
    }

    void Setup(AppController* app);
    void RefreshCurrency();

    /// Coins popped so far and coins arrived (tests, the HUD benchmark).
    int CoinsPopped() const { return popped_; }
    int CoinsArrived() const { return arrived_; }

    static Varn::Toolkit::SeededRandom& PopRandom();

    void OnDestroy() override;

private:
    void OnWinCurrency(int count, engine::Node* from);
    engine::Routine PopCoin(float delay, glm::vec3 origin, glm::vec3 offset);

    engine::Ref<AppController> appController;
    float nextPoppingCoinMinTime = 0;
    engine::Subscription currencies_, wins_;
    int popped_ = 0;
    int arrived_ = 0;
};
