/*
 * Applies the toggle's current value once in Awake, then follows its change events; without a
 * toggle it does nothing.
 */
#include "toolkit/ui/UIToggleOffGraphic.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UIToggleOffGraphic::Awake()
{
    if (!toggle) toggle = GetComponent<engine::Toggle>();
    engine::Toggle* t = toggle.Get();
    if (!t) return;
    changed_ = t->onValueChanged.Subscribe([this](bool isOn) { Apply(isOn); });
    // The subscription reports later changes, so the starting value is applied by hand.
    Apply(t->isOn());
}

void UIToggleOffGraphic::Apply(bool isOn)
{
    if (engine::Graphic* g = offGraphic.Get()) g->GetObject().SetActive(!isOn);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIToggleOffGraphic)
