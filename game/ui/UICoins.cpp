/*
 * Turns changes of the saved coin count and awards of coins into counter updates and flying coins.
 * Setup subscribes to both events; an award then starts one PopCoin routine per coin, each with
 * its own delay, and the routine waits, takes a coin from the pool and follows its flight. An
 * arriving coin does not touch the counter, which follows the saved count through RefreshCurrency.
 * nextPoppingCoinMinTime carries the queue from one award to the next.
 */
#include "game/ui/UICoins.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "toolkit/fx/SFXInstance.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMoveToTarget.h"
#include "toolkit/ui/UIUtils.h"

ENGINE_REGISTER_COMPONENT(UICoins)

Varn::Toolkit::SeededRandom& UICoins::PopRandom()
{
    // Built at the first call and handed out by reference, so each draw advances one sequence
    // shared by the callers.
    static Varn::Toolkit::SeededRandom random(Varn::Toolkit::SeededRandom::ClockSeed());
    return random;
}

void UICoins::Setup(AppController* app)
{
    appController = app;
    RefreshCurrency();
    if (auto* counter = coinsCounter.Get(); counter && app) counter->Init(app->GetCurrencies());
    if (!app) return;
    currencies_ = app->onCurrenciesChanged.Subscribe([this] { RefreshCurrency(); });
    if (CoreController* core = app->coreGame.Get())
        wins_ = core->currenciesController.onWinCurrencies.Subscribe(
            [this](int count, engine::Node* from) { OnWinCurrency(count, from); });
}

void UICoins::OnDestroy()
{
    // Both handlers capture this, so they must be gone before the widget is.
    currencies_.Reset();
    wins_.Reset();
}

void UICoins::RefreshCurrency()
{
    const AppController* app = appController.Get();
    if (auto* counter = coinsCounter.Get(); counter && app) counter->SetTargetValue(app->GetCurrencies());
}

void UICoins::OnWinCurrency(int count, engine::Node* from)
{
    float dt = minPoppinCoinDT;
    // With the default values, 20 coins come 0.8 / 20 = 0.04 s apart, while 5 would give 0.16 s
    // and are held to 0.08.
    if (count > 1) dt = std::clamp(maxPoppingCoinGroupDuration / static_cast<float>(count), 0.0f, minPoppinCoinDT);
    const glm::vec3 origin = from ? from->Position() : glm::vec3(0.0f);
    glm::vec3 offset(0.0f);
    Varn::Toolkit::SeededRandom& random = PopRandom();
    auto draw = [&random](float d) { return static_cast<float>((random.NextDouble() * 2.0 - 1.0) * d); };
    for (int i = 0; i < count; ++i) {
        const float now = static_cast<float>(engine::Time::GameTime());
        // At time 10 with nothing queued and dt 0.08, the first coin waits 0 and moves the mark to
        // 10.08, the second waits 0.08 and moves it to 10.16.
        const float delay = now < nextPoppingCoinMinTime ? nextPoppingCoinMinTime - now : 0.0f;
        StartRoutine(PopCoin(delay, origin, offset));
        offset = glm::vec3(draw(maxPoppingCoinGroupDelta.x), draw(maxPoppingCoinGroupDelta.y),
                           draw(maxPoppingCoinGroupDelta.z));
        nextPoppingCoinMinTime = now + delay + dt;
    }
    collectCoinSFX.Play(&GetNode());
}

// The parameters are taken by value because the routine resumes after OnWinCurrency and its locals
// are gone.
engine::Routine UICoins::PopCoin(float delay, glm::vec3 origin, glm::vec3 offset)
{
    co_await engine::WaitForSeconds{delay};
    Varn::Toolkit::UI::UIMoveToTarget* tmpl = poppingCurrencyTemplate.Get();
    if (!tmpl) co_return;
    Varn::Toolkit::UI::UIMoveToTarget* coin = Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(
        tmpl, poppingCont.Get(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0), false);
    if (!coin) co_return;
    const engine::Ref<Varn::Toolkit::UI::UIMoveToTarget> flying(coin);
    if (coin->xCurve.Length() > 0)
        coin->xCurve.SetKeyInTangent(coin->xCurve.Length() - 1, static_cast<float>(PopRandom().NextDouble() * 5.0));
    if (auto* rt = coin->GetObject().GetComponent<engine::RectTransform>())
        Varn::Toolkit::UI::UIUtils::AlignToWorldPosition(origin + offset, rt);
    coin->target = currencyTargetPos;
    // The handler writes this flag by reference. It lives in the routine's frame and is declared
    // before the subscription, so the subscription ends first; the loop at the end keeps both
    // alive until the coin arrives, is destroyed or goes inactive.
    bool arrived = false;
    // For this flight only: the subscription ends with this routine.
    engine::Subscription done = coin->onMoveDone.Subscribe([this, &arrived] {
        if (arrived) return;
        arrived = true;
        ++arrived_;
        collectCoinDoneSFX.Play(&GetNode());
    });
    ++popped_;
    coin->GetObject().SetActive(true);
    if (flying) flying->StartMove();
    while (!arrived && flying && flying->GetObject().ActiveInHierarchy()) co_await engine::NextFrame{};
}
