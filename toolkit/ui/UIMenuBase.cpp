/*
 * Opens and closes a menu, keeping its object, animator triggers, listeners and menu controller in
 * step. Hiding may finish later: the animation calls back through OnAnimationEvent to switch the
 * object off.
 */
#include "toolkit/ui/UIMenuBase.h"

#include "engine/reflect/Fields.h"
#include "toolkit/ui/UIMenusController.h"

namespace Varn::Toolkit::UI {

engine::Animator* UIMenuBase::TriggerTarget(const char* name) const
{
    engine::Animator* a = animator.Get();
    // Null tells callers that the trigger cannot be played, which Hide uses to choose its
    // fallback.
    if (!a || !a->GetObject().ActiveSelf() || !a->IsActiveAndEnabled()) return nullptr;
    return a->HasParameter(name) ? a : nullptr;
}

void UIMenuBase::SetTrigger(const char* name)
{
    if (engine::Animator* a = TriggerTarget(name)) a->SetTrigger(engine::Animator::StringToHash(name));
}

void UIMenuBase::ResetTrigger(const char* name)
{
    if (engine::Animator* a = TriggerTarget(name)) a->ResetTrigger(engine::Animator::StringToHash(name));
}

void UIMenuBase::Show()
{
    // Activation comes first because TriggerTarget rejects an inactive animator.
    GetObject().SetActive(true);
    if (engine::Object* o = toEnableOnShow.Get()) o->SetActive(true);
    // Clears a trigger left pending by an earlier Hide, so it cannot close the menu just shown.
    ResetTrigger("Hide");
    SetTrigger("Show");
    onShow(GetObject().GetName());
    if (UIMenusController* c = menuController.Get()) c->PushPopup(this);
}

void UIMenuBase::Hide()
{
    onHide(GetObject().GetName());
    if (UIMenusController* c = menuController.Get()) c->PopPopup(this);
    ResetTrigger("Show");
    // With a usable "Hide" parameter the object stays active until the "DisableNow" event;
    // otherwise it is switched off at once.
    if (engine::Animator* a = TriggerTarget("Hide"))
        a->SetTrigger(engine::Animator::StringToHash("Hide"));
    else
        DisableNow();
}

bool UIMenuBase::OnBack()
{
    // False tells the caller that this menu did not handle the back action.
    if (!hideOnBack) return false;
    Hide();
    return true;
}

void UIMenuBase::DisableNow()
{
    GetObject().SetActive(false);
}

void UIMenuBase::SetMenuController(UIMenusController* controller)
{
    menuController = controller;
}

UIMenusController* UIMenuBase::MenuController() const
{
    return menuController.Get();
}

void UIMenuBase::OnAnimationEvent(const std::string& function)
{
    if (function == "DisableNow") DisableNow();
}

void UIMenuBase::OnInteraction(const std::string& interactionId)
{
    onInteraction(GetObject().GetName(), interactionId);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIMenuBase)
