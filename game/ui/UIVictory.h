#pragma once
// UIVictory: the victory screen: the run's score counting up, the number of the level
// just won, the best-score badge (a new best or a tie), continue, and the offer to
// multiply the run's coins for a rewarded video (shown while CurrencyMultiplyOffer
// says it is available; its caption names the multiplier).
#include "game/ui/UIMenu.h"

namespace engine {
class Object;
}
namespace Varn::Toolkit::Localization {
class TextWrapper;
}
namespace Varn::Toolkit::UI {
class UIIncrementableCounter;
}
class CurrencyMultiplyOffer;

class UIVictory final : public UIMenu {
public:
    ENGINE_COMPONENT(UIVictory)

    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> scoreCounter;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> levelCounter;
    engine::Ref<engine::Object> best;
    /// The coin multiplication offer and its control (optional).
    engine::Ref<CurrencyMultiplyOffer> multiplyOffer;
    engine::Ref<engine::Object> multiplyButton;
    /// Caption of the control, given the multiplier ("x{0} COINS", localized).
    engine::Ref<Varn::Toolkit::Localization::TextWrapper> multiplyText;
    std::string multiplyKey = "ui.multiply_coins";

    template <class F>
    static void Reflect(F& f)
    {
        UIMenu::Reflect(f);
        f.Field("scoreCounter", &UIVictory::scoreCounter);
        f.Field("levelCounter", &UIVictory::levelCounter);
        f.Field("best", &UIVictory::best);
        f.Field("multiplyOffer", &UIVictory::multiplyOffer);
        f.Field("multiplyButton", &UIVictory::multiplyButton);
        f.Field("multiplyText", &UIVictory::multiplyText);
        f.Field("multiplyKey", &UIVictory::multiplyKey);
    }

    void Show() override;
    void Continue();
    void MultiplyCoins();
    void Update() override;

protected:
    bool HandleCall(const std::string& method, std::optional<bool> value) override;

private:
    void Quit();
};
