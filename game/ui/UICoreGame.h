#pragma once
// UICoreGame: the HUD of a run: the level's 1-based number, the score, the combo
// (hidden below 2) and the health gauge, which follows the player on screen, shows
// only below full health and takes its colour from `hpColorGradient` at the health
// ratio (0 dead, 1 full).
#include "engine/anim/Gradient.h"
#include "engine/core/Event.h"
#include "game/ui/UIMenu.h"

namespace engine {
class Image;
class Node;
class Object;
}  // namespace engine
namespace Varn::Toolkit::UI {
class UIAlignToWorldTarget;
class UIIncrementableCounter;
class UIIncrementableGauge;
}  // namespace Varn::Toolkit::UI

class UICoreGame final : public UIMenu {
public:
    ENGINE_COMPONENT(UICoreGame)

    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> level;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> score;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> combo;
    engine::Ref<engine::Object> hpGaugeCont;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableGauge> hpGauge;
    engine::Ref<engine::Image> hpGaugeImage;
    engine::Gradient hpColorGradient;
    engine::Ref<Varn::Toolkit::UI::UIAlignToWorldTarget> hpGaugeAlign;

    template <class F>
    static void Reflect(F& f)
    {
        UIMenu::Reflect(f);
        f.Field("level", &UICoreGame::level);
        f.Field("score", &UICoreGame::score);
        f.Field("combo", &UICoreGame::combo);
        f.Field("hpGaugeCont", &UICoreGame::hpGaugeCont);
        f.Field("hpGauge", &UICoreGame::hpGauge);
        f.Field("hpGaugeImage", &UICoreGame::hpGaugeImage);
        f.Field("hpColorGradient", &UICoreGame::hpColorGradient);
        f.Field("hpGaugeAlign", &UICoreGame::hpGaugeAlign);
    }

    void OnSetup() override;
    void Show() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnScore();
    void OnCombo();
    void ShowCombo(bool shown);

    engine::Subscription score_, combo_;
};
