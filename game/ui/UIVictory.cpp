/*
 * Presents the result of a won run and leads the player out of it. Show reads score, level and
 * best score once, while Update keeps the multiply button in step with its offer. Continue goes
 * through the facade's interstitial to Quit, which leaves the run and then hides the screen.
 */
#include "game/ui/UIVictory.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/app/CurrencyMultiplyOffer.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "publishing/MetaSauce.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UIVictory)

void UIVictory::Show()
{
    UIMenu::Show();
    const CoreController* core = Core();
    const AppController* app = appController.Get();
    const ScoreController* scores = core ? core->scoreController.Get() : nullptr;
    // Without a core or score controller the score counts as 0.
    const std::int64_t score = scores ? scores->Score() : 0;
    if (auto* s = scoreCounter.Get()) {
        // Reset to 0 first, so the count starts there and not at the last run's score.
        s->Init(0);
        s->SetTargetValue(score);
    }
    // No 1 is added here, unlike in the main menu: after the win is saved, a player level of 5
    // means level 5 was just won and level 6 is next.
    if (auto* l = levelCounter.Get(); l && app) l->Init(app->GetPlayerLevel());
    // Equality counts: with a best of 300, a score of 300 shows the badge and 299 hides it.
    if (engine::Object* badge = best.Get()) badge->SetActive(app && score >= app->GetBestScore());
    if (auto* t = multiplyText.Get(); t && core) {
        const int multiplier = core->currenciesController.Def().currencyMultiplier;
        const auto* l10n = Varn::Toolkit::Localization::LocalizationManager::Instance();
        // Without a localization manager the caption is built by hand: a multiplier of 3 gives
        // "x3".
        t->text(l10n ? l10n->LocalizeFormat(multiplyKey, multiplier) : "x" + std::to_string(multiplier));
    }
    // Run at once, so the button is already right when the screen appears.
    Update();
}

void UIVictory::Update()
{
    engine::Object* button = multiplyButton.Get();
    if (!button) return;
    const CurrencyMultiplyOffer* offer = multiplyOffer.Get();
    const bool available = offer && offer->IsAvailable();
    // Checked on each update, but the object is touched only when availability changes.
    if (button->ActiveSelf() != available) button->SetActive(available);
}

void UIVictory::MultiplyCoins()
{
    if (CurrencyMultiplyOffer* offer = multiplyOffer.Get()) offer->Offer(nullptr);
}

void UIVictory::Continue()
{
    // Reset here, before the interstitial, and not in the callback, so it happens even if the
    // screen is gone by then.
    if (CoreController* core = Core()) core->ReviveDone = false;
    const engine::Ref<UIVictory> self(this);
    auto quit = [self] {
        if (UIVictory* s = self.Get()) s->Quit();
    };
    if (VARN::MetaSauce* sauce = VARN::MetaSauce::Instance())
        sauce->ShowInterstitial(quit);
    else
        quit();
}

void UIVictory::Quit()
{
    const engine::Ref<UIVictory> self(this);
    if (AppController* app = appController.Get()) app->Quit();
    // Leaving the run may destroy this screen, so the Ref taken beforehand is checked before Hide
    // touches any member.
    if (self) Hide();
}

bool UIVictory::HandleCall(const std::string& method, std::optional<bool> /*value*/)
{
    if (method == "Continue") {
        Continue();
        return true;
    }
    if (method == "MultiplyCoins") {
        MultiplyCoins();
        return true;
    }
    return false;
}
