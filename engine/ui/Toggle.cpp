/*
 * Keeps the check graphic in step with the value and announces changes. Clicks go through SetIsOn,
 * which uses the silent setter before it notifies, so listeners already see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Toggle)

void Toggle::Awake()
{
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    isOn_ = value;
    ShowGraphic();
}

void Toggle::SetIsOn(bool value)
{
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    // A listener may destroy this toggle, so its members are read again only if the reference
    // still holds.
    const Ref<Toggle> self(this);
    onValueChanged.Invoke(value);
    if (self && !onValueChangedCalls.empty()) RunUICalls(*this, onValueChangedCalls, value, reportedCalls_);
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine
