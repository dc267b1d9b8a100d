#pragma once
// Varn::Toolkit::UI::UIToggleOffGraphic — shows a graphic while a toggle is off:
// `offGraphic`'s object is active exactly when `toggle` is off, from creation on and
// after every change of the toggle's value. `toggle` defaults to the toggle on the
// same object.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"

namespace Varn::Toolkit::UI {

class UIToggleOffGraphic final : public engine::Component {
public:
    ENGINE_COMPONENT(UIToggleOffGraphic)

    engine::Ref<engine::Graphic> offGraphic;
    engine::Ref<engine::Toggle> toggle;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("offGraphic", &UIToggleOffGraphic::offGraphic);
        f.Field("toggle", &UIToggleOffGraphic::toggle);
    }

    void Awake() override;

private:
    void Apply(bool isOn);

    engine::Subscription changed_;
};

}  // namespace Varn::Toolkit::UI
