#pragma once
// Varn::Toolkit::UI::UIMenusController — sits on the root of a menu hierarchy, finds
// every UIMenuBase below it and keeps the stack of shown menus.
//
// On creation (Awake): AllSubMenus() = every UIMenuBase on its object and below, in
// the engine's component search order, inactive objects included; InitSubMenu on
// each (which hands it this controller). Then, with `defaultMenu` set, it is shown
// and every other menu hidden (HideAllExcept), else every menu is hidden: each other
// menu runs its Hide() once at start-up. The set is fixed then; menus added later
// are not managed.
//
// The stack lists the menus in the order of their Show calls (a menu shown twice is
// on it twice; hiding takes every occurrence off). When the back key (Escape) is
// released, the stack is walked from the top over a copy, calling OnBack() on each,
// and the walk stops at the first menu that hides: menus with hideOnBack off are
// passed over. With no such menu nothing happens.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/ui/UIMenuBase.h"

namespace Varn::Toolkit::UI {

class UIMenusController : public engine::Component {
public:
    ENGINE_COMPONENT(UIMenusController)

    engine::Ref<UIMenuBase> defaultMenu;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("defaultMenu", &UIMenusController::defaultMenu);
        f.Field("AllSubMenus", &UIMenusController::allSubMenus, engine::NotAuthored);
        f.Field("popupStack", &UIMenusController::popupStack, engine::NotAuthored);
    }

    const std::vector<engine::Ref<UIMenuBase>>& AllSubMenus() const { return allSubMenus; }
    /// The shown menus, last shown at the end.
    const std::vector<engine::Ref<UIMenuBase>>& PopupStack() const { return popupStack; }

    void PushPopup(UIMenuBase* popup);
    void PopPopup(UIMenuBase* popup);
    void HideAll();
    void HideAllExcept(UIMenuBase* except);

    void Awake() override;
    void Update() override;

protected:
    virtual void InitSubMenu(UIMenuBase* menu);

private:
    std::vector<engine::Ref<UIMenuBase>> allSubMenus;
    std::vector<engine::Ref<UIMenuBase>> popupStack;
    std::vector<engine::Ref<UIMenuBase>> backWalk_;  // the copy walked on the back key
};

}  // namespace Varn::Toolkit::UI
