/*
 * Loads the saved choices into the toggles on show and writes a choice back when a control calls
 * its toggle operation. AppSettings and the publishing facade are looked up at each use, so either
 * may be absent: the toggles then keep their state, and the privacy button is hidden if there is
 * no facade.
 */
#include "game/ui/UISettings.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Toggle.h"
#include "game/app/AppSettings.h"
#include "publishing/MetaSauce.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UISettings)

void UISettings::Show()
{
    UIMenu::Show();
    InitVibrate();
    // Set without notifying, so that showing the saved choice does not count as the player
    // changing it.
    if (engine::Toggle* t = audioToggle.Get())
        if (const AppSettings* settings = AppSettings::Instance()) t->SetIsOnWithoutNotify(settings->AudioEnabled());
    if (auto* v = version.Get()) v->text(LongVersionName());
    if (VARN::MetaSauce* sauce = VARN::MetaSauce::Instance()) {
        // The callback holds a Ref instead of a plain this and checks it on the answer, since the
        // screen may be gone if the answer comes late.
        const engine::Ref<UISettings> self(this);
        sauce->RequestGdprApplicability([self](bool applies) {
            if (UISettings* s = self.Get())
                if (engine::Object* button = s->gdprButton.Get()) button->SetActive(applies);
        });
    } else if (engine::Object* button = gdprButton.Get()) {
        button->SetActive(false);
    }
}

void UISettings::InitVibrate()
{
    if (engine::Toggle* t = vibrationToggle.Get())
        if (const AppSettings* settings = AppSettings::Instance())
            t->SetIsOnWithoutNotify(settings->VibrationsEnabled());
}

void UISettings::ToggleVibrate(bool on)
{
    if (AppSettings* settings = AppSettings::Instance()) settings->VibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on)
{
    if (AppSettings* settings = AppSettings::Instance()) settings->AudioEnabled(on);
}

void UISettings::ShowGdpr()
{
    if (VARN::MetaSauce* sauce = VARN::MetaSauce::Instance()) sauce->ShowGDPRSettings();
}

bool UISettings::HandleCall(const std::string& method, std::optional<bool> value)
{
    if (method == "ToggleVibrate" || method == "ToggleAudio") {
        // This tests whether a value is present, not whether it is true: a call with false
        // switches the setting off, while a call with no value saves nothing and is reported as
        // not handled.
        if (!value) return false;
        if (method == "ToggleVibrate")
            ToggleVibrate(*value);
        else
            ToggleAudio(*value);
        return true;
    }
    if (method == "InitVibrate") {
        InitVibrate();
        return true;
    }
    if (method == "ShowGdpr") {
        ShowGdpr();
        return true;
    }
    return false;
}
