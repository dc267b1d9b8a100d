#pragma once
// UIMainMenu: the main menu, over the warmed-up level: the level's 1-based number, the
// best score, the build's version, the start control (StartGame) and the settings
// (OpenSettings). The numbers are shown at once each time the menu shows.
#include "game/ui/UIMenu.h"

namespace Varn::Toolkit::Localization {
class TextWrapper;
}
namespace Varn::Toolkit::UI {
class UIIncrementableCounter;
}
class UISettings;

class UIMainMenu final : public UIMenu {
public:
    ENGINE_COMPONENT(UIMainMenu)

    engine::Ref<Varn::Toolkit::Localization::TextWrapper> version;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> level;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> bestScore;
    engine::Ref<UISettings> settings;

    template <class F>
    static void Reflect(F& f)
    {
        UIMenu::Reflect(f);
        f.Field("version", &UIMainMenu::version);
        f.Field("level", &UIMainMenu::level);
        f.Field("bestScore", &UIMainMenu::bestScore);
        f.Field("settings", &UIMainMenu::settings);
    }

    void Show() override;
    void StartGame();
    void OpenSettings();

protected:
    bool HandleCall(const std::string& method, std::optional<bool> value) override;
};
