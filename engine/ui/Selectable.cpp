/*
 * Derives a single state from the interactable checks and two pointer flags, then tints the target
 * graphic from it in LateUpdate. The pointer handlers only set flags, so several events before one
 * LateUpdate give one tint. Nothing caches the state: it is worked out again on each call.
 */
#include "engine/ui/Selectable.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Selectable)

bool Selectable::IsInteractable() const
{
    return interactable && CanvasGroup::EffectOn(*this).interactable;
}

SelectionState Selectable::CurrentState() const
{
    // The order is the priority. A press dragged outside reads as Normal, and as Pressed again on
    // return, since pressed_ lasts until pointer up or disable.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_ && inside_) return SelectionState::Pressed;
    if (inside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

glm::vec4 Selectable::StateColor() const
{
    switch (CurrentState()) {
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Disabled:
            return disabledColor;
        case SelectionState::Normal:
            break;
    }
    return normalColor;
}

void Selectable::Awake()
{
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable()
{
    pressed_ = false;
    inside_ = false;
    if (Graphic* g = targetGraphic.Get()) g->tintColor = glm::vec4(1.0f);
}

void Selectable::LateUpdate()
{
    // The multiplier scales alpha too: disabled alpha 0.5 with multiplier 2 gives 1.0.
    if (Graphic* g = targetGraphic.Get()) g->tintColor = StateColor() * colorMultiplier;
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&)
{
    pressed_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    inside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&)
{
    inside_ = false;
}

}  // namespace engine
