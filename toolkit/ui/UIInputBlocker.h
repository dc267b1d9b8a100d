#pragma once
// Varn::Toolkit::UI::UIInputBlocker — a marker with no behaviour: a touch that begins
// over a UI element whose object carries one is not taken by the game's joystick
// (see UIUtils::IsInputBlocked). Put it on panels that must swallow touches without
// being buttons.
#include "engine/core/Component.h"

namespace Varn::Toolkit::UI {

class UIInputBlocker final : public engine::Component {
public:
    ENGINE_COMPONENT(UIInputBlocker)
};

}  // namespace Varn::Toolkit::UI
