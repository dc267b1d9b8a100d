/*
 * Feeds the run's score, combo and health into the HUD widgets. Score and combo are driven by
 * events: OnSetup subscribes once, and the handlers read the current totals from the score
 * controller. Health is polled from the current player in Update instead. Show puts the widgets
 * back to their starting state and aims the gauge at the player.
 */
#include "game/ui/UICoreGame.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "game/app/AppController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "toolkit/ui/UIAlignToWorldTarget.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UICoreGame)

void UICoreGame::OnSetup()
{
    CoreController* core = Core();
    ScoreController* scores = core ? core->scoreController.Get() : nullptr;
    // Without a core or a score controller nothing is subscribed, and score and combo keep what
    // Show gave them.
    if (!scores) return;
    score_ = scores->onScore.Subscribe([this](int, engine::Node*, ScoreController::ScoreType) { OnScore(); });
    combo_ = scores->onCombo.Subscribe([this] { OnCombo(); });
}

void UICoreGame::OnDestroy()
{
    score_.Reset();
    combo_.Reset();
}

void UICoreGame::Show()
{
    UIMenu::Show();
    const AppController* app = appController.Get();
    // The saved level counts from 0, so level 4 is shown as 5.
    if (auto* l = level.Get(); l && app) l->SetTargetValue(app->GetPlayerLevel() + 1);
    if (auto* s = score.Get()) s->Init(0);
    if (auto* g = hpGauge.Get()) g->QuickResetToLevel(0, 1.0f);
    if (auto* align = hpGaugeAlign.Get()) {
        CoreController* core = Core();
        Player* player = core ? core->CurrentPlayer() : nullptr;
        // The target is chosen only here, so a player node that replaces this one is followed from
        // the next Show on; no player clears it.
        align->target = player ? &player->GetNode() : nullptr;
    }
    if (auto* c = combo.Get()) {
        c->Init(1);
        ShowCombo(false);
    }
}

void UICoreGame::Update()
{
    CoreController* core = Core();
    const Player* player = core ? core->CurrentPlayer() : nullptr;
    // With no player the gauge keeps its last value, colour and visibility.
    if (!player) return;
    const float ratio = player->HealthRatio();
    if (auto* g = hpGauge.Get()) g->SetTargetValue(ratio, 0);
    // Switches the container only when its state differs from the wanted one: at ratio 1.0 it is
    // off, at 0.99 on.
    if (engine::Object* cont = hpGaugeCont.Get(); cont && cont->ActiveSelf() != (ratio < 1.0f))
        cont->SetActive(ratio < 1.0f);
    if (engine::Image* image = hpGaugeImage.Get()) image->color = hpColorGradient.Evaluate(ratio);
}

void UICoreGame::OnScore()
{
    const CoreController* core = Core();
    const ScoreController* scores = core ? core->scoreController.Get() : nullptr;
    // Takes the controller's total rather than adding up the event's amounts, so the target cannot
    // drift from the real score.
    if (auto* s = score.Get(); s && scores) s->SetTargetValue(scores->Score());
}

void UICoreGame::OnCombo()
{
    auto* c = combo.Get();
    const CoreController* core = Core();
    const ScoreController* scores = core ? core->scoreController.Get() : nullptr;
    if (!c || !scores) return;
    // A combo below 2 puts the counter back to 1 before hiding it, so the next one counts up from
    // 1: on reaching 2 it is shown first and then given 2 as its target.
    if (scores->Combo() < 2) {
        c->Init(1);
        ShowCombo(false);
    } else {
        ShowCombo(true);
        c->SetTargetValue(scores->Combo());
    }
}

void UICoreGame::ShowCombo(bool shown)
{
    if (auto* c = combo.Get()) c->GetObject().SetActive(shown);
}
