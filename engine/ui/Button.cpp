/*
 * Pointer clicks and direct calls both go through Press, which ignores inactive, disabled or
 * non-interactable buttons.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Button)

void Button::OnPointerClick(PointerEventData&)
{
    Press();
}

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // An onClick listener may destroy this button, so self is tested before members are read
    // again.
    const Ref<Button> self(this);
    onClick.Invoke();
    if (self && !onClickCalls.empty()) RunUICalls(*this, onClickCalls, std::nullopt, reportedCalls_);
}

}  // namespace engine
