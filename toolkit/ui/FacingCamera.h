#pragma once
// Varn::Toolkit::UI::FacingCamera — every frame, gives its own node the main
// camera's world rotation (a billboard facing the view). Without a main camera it
// leaves the node alone.
#include "engine/core/Component.h"

namespace Varn::Toolkit::UI {

class FacingCamera final : public engine::Component {
public:
    ENGINE_COMPONENT(FacingCamera)

    void Update() override;
};

}  // namespace Varn::Toolkit::UI
