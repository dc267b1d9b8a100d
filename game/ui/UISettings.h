#pragma once
// UISettings: the settings screen: the vibration and audio toggles (kept by
// AppSettings), the build's version and the privacy control, shown when the
// publishing facade says the privacy rules apply. Both toggles show the saved choice
// each time the screen shows.
#include "game/ui/UIMenu.h"

namespace engine {
class Object;
class Toggle;
}  // namespace engine
namespace Varn::Toolkit::Localization {
class TextWrapper;
}

class UISettings final : public UIMenu {
public:
    ENGINE_COMPONENT(UISettings)

    engine::Ref<Varn::Toolkit::Localization::TextWrapper> version;
    engine::Ref<engine::Toggle> vibrationToggle;
    /// Shows the saved audio choice too (a toggle wired to ToggleAudio).
    engine::Ref<engine::Toggle> audioToggle;
    engine::Ref<engine::Object> gdprButton;

    template <class F>
    static void Reflect(F& f)
    {
        UIMenu::Reflect(f);
        f.Field("version", &UISettings::version);
        f.Field("vibrationToggle", &UISettings::vibrationToggle);
        f.Field("audioToggle", &UISettings::audioToggle);
        f.Field("gdprButton", &UISettings::gdprButton);
    }

    void Show() override;
    void InitVibrate();
    void ToggleVibrate(bool on);
    void ToggleAudio(bool on);
    void ShowGdpr();

protected:
    bool HandleCall(const std::string& method, std::optional<bool> value) override;
};
