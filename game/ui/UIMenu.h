#pragma once
// UIMenu: the game's menu base. It adds the application controller, given by the
// root of the menus (UIRootController) before the menu's OnSetup, where a menu
// attaches its listeners.
//
// A hiding menu no longer catches touches (see Hide).
//
// Menus answer the operations their controls run (engine/ui/UICall.h): every menu
// knows "Show" and "Hide"; a screen adds its own in HandleCall (a toggle's call comes
// with its new value).
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/UICall.h"
#include "toolkit/ui/UIMenuBase.h"

class AppController;
class CoreController;

class UIMenu : public Varn::Toolkit::UI::UIMenuBase, public engine::UICallReceiver {
public:
    /// A plain UIMenu is a screen of its own too (the debug panel's level picker).
    ENGINE_COMPONENT(UIMenu)

    template <class F>
    static void Reflect(F& f)
    {
        Varn::Toolkit::UI::UIMenuBase::Reflect(f);
    }

    void Setup(AppController* controller);
    /// Where a game menu attaches its listeners.
    virtual void OnSetup() {}

    bool OnUICall(const std::string& method, std::optional<bool> value) override;

    /// A menu takes touches only while it is shown: one animating out lets them
    /// through (its CanvasGroup's blocksRaycasts and interactable), so a touch that
    /// starts as a screen goes away reaches the game.
    void Show() override;
    void Hide() override;

protected:
    /// A screen's own operations; false for a name it does not know.
    virtual bool HandleCall(const std::string& /*method*/, std::optional<bool> /*value*/) { return false; }
    /// The application's core game (none without an application controller).
    CoreController* Core() const;
    /// The build's long version name ("0.1.1"), made once: the record does not change
    /// while the game runs, and a screen's show allocates nothing.
    static const std::string& LongVersionName();

    engine::Ref<AppController> appController;
};
