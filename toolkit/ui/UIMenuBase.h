#pragma once
// Varn::Toolkit::UI::UIMenuBase — the base of every menu: a UI object shown (its
// object active) and hidden, with optional "Show" and "Hide" animations, stacked by
// the UIMenusController above it in the order menus are shown.
//
// Show(): activates the menu's object and `toEnableOnShow` (never deactivated by the
// menu), resets the "Hide" trigger, sets "Show", fires onShow with the object's name
// and pushes the menu on its controller's stack. Hide(): fires onHide, takes every
// occurrence of the menu off the stack, resets "Show", and sets "Hide" when the
// animator has that trigger — the object then stays active and the hide animation is
// expected to end in DisableNow() — or else deactivates the object at once. OnBack()
// hides the menu when `hideOnBack` and answers whether it did.
//
// Triggers go through a look-up: one is touched only when `animator` is set, the
// animator's object has its own active flag on, the animator is running (its
// OnEnable has run: the engine's animator sets every parameter back to its default
// when it is enabled, so a trigger given to one that is not running would be lost)
// and the controller has a parameter of that name. Otherwise the step is skipped —
// and Hide() deactivates the menu at once. At start-up, when the controller hides
// the menus before their animators first run, they are therefore switched off at
// once rather than animated out.
//
// The end of the hide animation: the menu answers the animation event "DisableNow"
// (content/anim/MenuShowHide.json's hide clip ends with it). Events reach the
// components of the animator's own object, so put the animator on the menu's object.
//
// A menu is expected to lie below a UIMenusController, which sets `menuController`;
// without one, Show and Hide do everything but the stack.
#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::UI {

class UIMenusController;

class UIMenuBase : public engine::Component, public engine::AnimationEventReceiver {
public:
    ENGINE_COMPONENT(UIMenuBase)

    using UIMenuEvent = engine::Event<const std::string&>;
    using UIMenuInteractionEvent = engine::Event<const std::string&, const std::string&>;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("animator", &UIMenuBase::animator);
        f.Field("toEnableOnShow", &UIMenuBase::toEnableOnShow);
        f.Field("hideOnBack", &UIMenuBase::hideOnBack);
        f.Field("menuController", &UIMenuBase::menuController, engine::NotAuthored);
    }

    /// Fired on every Show, Hide and OnInteraction with the menu's object name.
    UIMenuEvent onShow;
    UIMenuEvent onHide;
    UIMenuInteractionEvent onInteraction;

    virtual void Show();
    virtual void Hide();
    virtual bool OnBack();
    /// Deactivates the menu's object at once.
    void DisableNow();

    void SetMenuController(UIMenusController* controller);
    UIMenusController* MenuController() const;

    /// "DisableNow" calls DisableNow(); other events are ignored.
    void OnAnimationEvent(const std::string& function) override;

protected:
    /// Fires onInteraction with the menu's name and `interactionId`.
    void OnInteraction(const std::string& interactionId);

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Object> toEnableOnShow;
    bool hideOnBack = false;
    engine::Ref<UIMenusController> menuController;

private:
    /// The animator when the trigger `name` may be touched (see the look-up above).
    engine::Animator* TriggerTarget(const char* name) const;
    void SetTrigger(const char* name);
    void ResetTrigger(const char* name);
};

}  // namespace Varn::Toolkit::UI
