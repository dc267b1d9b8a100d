/*
 * Turns a pointer click, or a direct Press call, into onClick while the button is active, enabled
 * and interactable.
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
    onClick.Invoke();
}

}  // namespace engine
