/*
 * Pointer events only stamp or clear holdTime, while Update measures the press and fires.
 */
#include "toolkit/ui/UIHoldButton.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UIHoldButton::OnPointerDown(engine::PointerEventData&)
{
    holdTime = engine::Time::GameTime();
}

void UIHoldButton::OnPointerUp(engine::PointerEventData&)
{
    holdTime = -1;
}

void UIHoldButton::Update()
{
    if (holdTime < 0 || engine::Time::GameTime() - holdTime <= holdDuration) return;
    // Cleared before the handlers run, so they already see the press as ended.
    holdTime = -1;
    // Lets the code detect that an onHold handler destroyed this component before members are used
    // again.
    const engine::Ref<UIHoldButton> self(this);
    onHold();
    if (self.Get() && !onHoldCalls.empty()) engine::RunUICalls(*this, onHoldCalls, std::nullopt, reportedCalls_);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIHoldButton)
