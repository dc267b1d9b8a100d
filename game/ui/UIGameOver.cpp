/*
 * Shows the result of a run and decides between the revive offer and the retry panel. Show picks
 * one of the two containers and starts the offer's clock; Update drains the gauge and falls back
 * to ShowRetry when time is up. Revive numbers its video request and stops the clock, and OnVideo
 * accepts an answer only if it carries the number still waited for. Hide and ShowRetry drop that
 * number, which turns late answers away.
 */
#include "game/ui/UIGameOver.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "publishing/MetaSauce.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UIGameOver)

namespace {

void SetActive(const engine::Ref<engine::Object>& object, bool active)
{
    if (engine::Object* o = object.Get()) o->SetActive(active);
}

}  // namespace

void UIGameOver::Show()
{
    UIMenu::Show();
    CoreController* core = Core();
    const AppController* app = appController.Get();
    const ScoreController* scores = core ? core->scoreController.Get() : nullptr;
    if (auto* s = scoreCounter.Get()) {
        // Starts from 0 on each show, so the score counts up again instead of going on from the
        // last run's value.
        s->Init(0);
        s->SetTargetValue(scores ? scores->Score() : 0);
    }
    if (auto* l = levelCounter.Get(); l && app) l->Init(app->GetPlayerLevel() + 1);
    const ::CoreDef* def = core ? core->CoreDef() : nullptr;
    // Without a definition the duration is 0, Remaining() gives 0 and the first Update replaces an
    // offer with the retry panel.
    duration = def ? def->maxReviveDuration : 0.0f;
    // Both containers go off before one is chosen, so a panel left from an earlier show cannot
    // stay beside the new one.
    SetActive(retryCont, false);
    SetActive(respawnCont, false);
    pendingRequest_ = 0;
    showTime = static_cast<float>(engine::Time::RealTime());
    VARN::MetaSauce* sauce = VARN::MetaSauce::Instance();
    // A missing core or ad service also leads to the retry panel.
    const bool offer = core && !core->ReviveDone && sauce && sauce->IsRewardedVideoAvailable();
    SetActive(offer ? respawnCont : retryCont, true);
    if (auto* g = respawnGauge.Get()) g->QuickResetToLevel(0, 1.0f);
}

void UIGameOver::Hide()
{
    pendingRequest_ = 0;  // an answer still to come is for a screen that is gone
    UIMenu::Hide();
}

float UIGameOver::Remaining() const
{
    // Also keeps the division below away from a zero duration. With a duration of 5 s and 2 s gone
    // the result is 1 - 2/5 = 0.6; past the end it turns negative, so callers test for <= 0.
    if (duration <= 0) return 0;
    const double now = pendingRequest_ ? pausedAt_ : engine::Time::RealTime();
    return 1.0f - static_cast<float>(now - showTime) / duration;
}

void UIGameOver::Update()
{
    engine::Object* respawn = respawnCont.Get();
    // Nothing runs out while the retry panel shows or a video is pending.
    if (!respawn || !respawn->ActiveSelf() || pendingRequest_) return;
    const float remaining = Remaining();
    if (remaining <= 0) {
        ShowRetry();
        return;
    }
    if (auto* g = respawnGauge.Get()) g->SetTargetValue(remaining, 0);
}

void UIGameOver::ShowRetry()
{
    pendingRequest_ = 0;
    SetActive(respawnCont, false);
    SetActive(retryCont, true);
}

void UIGameOver::Retry()
{
    // Gives the next run its own revive offer.
    if (CoreController* core = Core()) core->ReviveDone = false;
    const engine::Ref<UIGameOver> self(this);
    // Leaving goes through a checked reference, as the interstitial may call back when this screen
    // no longer exists. Without the ad service it runs at once.
    auto quit = [self] {
        if (UIGameOver* s = self.Get()) s->Quit();
    };
    if (VARN::MetaSauce* sauce = VARN::MetaSauce::Instance())
        sauce->ShowInterstitial(quit);
    else
        quit();
}

void UIGameOver::Quit()
{
    if (AppController* app = appController.Get()) app->Quit();
}

void UIGameOver::Revive()
{
    VARN::MetaSauce* sauce = VARN::MetaSauce::Instance();
    // One request at a time: a second tap during a video is ignored.
    if (!sauce || pendingRequest_) return;
    // The counter is never reset, so numbers start at 1 and do not repeat between shows; 0 stays
    // free to mean no request.
    const int request = ++lastRequest_;
    pendingRequest_ = request;
    // The request number and the pause time are set before the video is asked for, so they are
    // already valid if the answer comes back within the call.
    pausedAt_ = engine::Time::RealTime();
    const engine::Ref<UIGameOver> self(this);
    sauce->ShowRewardedVideo(
        [self, request](bool watched) {
            if (UIGameOver* s = self.Get())
                s->OnVideo(request, watched);
            else
                engine::Log::Info("A revive video ended after the game-over screen was gone: no revive");
        },
        "revive");
}

// If request 1 is dropped by Hide and request 2 is then made, answer 1 does not match and is only
// logged. For an accepted answer the start time moves by the pause: shown at 100, paused at 102,
// answered at 132, it becomes 130, so 2 s still count as used.
void UIGameOver::OnVideo(int request, bool watched)
{
    if (request != pendingRequest_) {
        engine::Log::Info("A revive video ended after its offer was left: no revive");
        return;
    }
    pendingRequest_ = 0;
    // The offer's clock went on from where it stood.
    showTime += static_cast<float>(engine::Time::RealTime() - pausedAt_);
    if (!watched) return;  // the offer and its timer go on
    if (CoreController* core = Core()) core->Revive();
}

void UIGameOver::NoThanks()
{
    ShowRetry();
}

// Names not matched here return false, and the value is not used.
bool UIGameOver::HandleCall(const std::string& method, std::optional<bool> /*value*/)
{
    if (method == "Retry") {
        Retry();
        return true;
    }
    if (method == "Quit") {
        Quit();
        return true;
    }
    if (method == "Revive") {
        Revive();
        return true;
    }
    if (method == "NoThanks") {
        NoThanks();
        return true;
    }
    return false;
}
