/*
 * Gives game menus their shared behaviour: it keeps the application controller, ties touch
 * handling to Show and Hide, and routes the calls of controls. A screen's override of Show calls
 * this one first and then fills its own widgets.
 */
#include "game/ui/UIMenu.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "toolkit/ui/UIMenusController.h"
#include "toolkit/version/VersionUtils.h"

ENGINE_REGISTER_COMPONENT(UIMenu)

void UIMenu::Setup(AppController* controller)
{
    // Stored before OnSetup runs, so an override can already use appController and Core().
    appController = controller;
    OnSetup();
}

namespace {

void SetTakesTouches(engine::Object& object, bool takes)
{
    if (auto* group = object.GetComponent<engine::CanvasGroup>()) {
        group->blocksRaycasts = takes;
        group->interactable = takes;
    }
}

}  // namespace

void UIMenu::Show()
{
    SetTakesTouches(GetObject(), true);
    Varn::Toolkit::UI::UIMenuBase::Show();
}

void UIMenu::Hide()
{
    SetTakesTouches(GetObject(), false);
    Varn::Toolkit::UI::UIMenuBase::Hide();
}

bool UIMenu::OnUICall(const std::string& method, std::optional<bool> value)
{
    if (method == "Show") {
        // A virtual call: a screen's own Show runs, including its refresh of labels.
        Show();
        return true;
    }
    if (method == "Hide") {
        Hide();
        return true;
    }
    // "Show" and "Hide" never reach HandleCall, so a screen changes them by overriding the
    // methods.
    return HandleCall(method, value);
}

CoreController* UIMenu::Core() const
{
    const AppController* app = appController.Get();
    return app ? app->coreGame.Get() : nullptr;
}

const std::string& UIMenu::LongVersionName()
{
    static const std::string name = Varn::Toolkit::VersionUtils::GetVersionData().GetVersionLongName();
    return name;
}
