/*
 * Gathers the menus below its object once, then shows, hides and sends Escape to them. Menus call
 * PushPopup and PopPopup from their own Show and Hide, so popupStack can change while a loop here
 * is still inside a menu call.
 */
#include "toolkit/ui/UIMenusController.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UIMenusController::Awake()
{
    std::vector<UIMenuBase*> found;
    GetComponentsInChildren(found, true);
    allSubMenus.assign(found.begin(), found.end());
    // Must come before the Show and Hide calls below: a menu without its controller skips the
    // stack, so the default menu would be missing from it.
    for (const engine::Ref<UIMenuBase>& menu : allSubMenus)
        if (UIMenuBase* m = menu.Get()) InitSubMenu(m);
    if (UIMenuBase* start = defaultMenu.Get()) {
        start->Show();
        HideAllExcept(start);
    } else {
        HideAll();
    }
}

void UIMenusController::InitSubMenu(UIMenuBase* menu)
{
    menu->SetMenuController(this);
}

void UIMenusController::PushPopup(UIMenuBase* popup)
{
    popupStack.emplace_back(popup);
}

void UIMenusController::PopPopup(UIMenuBase* popup)
{
    std::erase_if(popupStack, [popup](const engine::Ref<UIMenuBase>& m) { return m.Unchecked() == popup; });
}

void UIMenusController::HideAll()
{
    for (size_t i = 0; i < allSubMenus.size(); ++i)
        if (UIMenuBase* m = allSubMenus[i].Get()) m->Hide();
}

void UIMenusController::HideAllExcept(UIMenuBase* except)
{
    for (size_t i = 0; i < allSubMenus.size(); ++i)
        if (UIMenuBase* m = allSubMenus[i].Get(); m && m != except) m->Hide();
}

void UIMenusController::Update()
{
    if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
    // OnBack may hide the menu and so erase it from popupStack, which would invalidate iterators
    // into that vector.
    backWalk_.assign(popupStack.begin(), popupStack.end());
    for (auto it = backWalk_.rbegin(); it != backWalk_.rend(); ++it)
        if (UIMenuBase* m = it->Get(); m && m->OnBack()) break;
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIMenusController)
