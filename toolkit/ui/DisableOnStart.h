#pragma once
// Varn::Toolkit::UI::DisableOnStart — deactivates its own object on its first frame
// (an object kept visible while authoring and hidden in play).
#include "engine/core/Component.h"

namespace Varn::Toolkit::UI {

class DisableOnStart final : public engine::Component {
public:
    ENGINE_COMPONENT(DisableOnStart)

    void Start() override;
};

}  // namespace Varn::Toolkit::UI
