#pragma once
// Varn::Toolkit::UI::UIHoldButton — fires onHold once a press has lasted longer than
// `holdDuration` seconds of game time: a pointer down starts the press (holdTime =
// game time now), a pointer up ends it (holdTime = -1), and each frame a press that
// has lasted strictly longer than holdDuration fires onHold and ends, so one press
// fires once. Put it on an object with a graphic the event system can hit. After
// onHold the authored `onHoldCalls` run (engine/ui/UICall.h).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UICall.h"

namespace Varn::Toolkit::UI {

class UIHoldButton final : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
public:
    ENGINE_COMPONENT(UIHoldButton)

    float holdDuration = 0;
    engine::Event<> onHold;
    /// Operations run after onHold (authored).
    std::vector<engine::UICall> onHoldCalls;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("holdDuration", &UIHoldButton::holdDuration);
        f.Field("onHoldCalls", &UIHoldButton::onHoldCalls);
        f.Field("holdTime", &UIHoldButton::holdTime, engine::NotAuthored);
    }

    /// Game time at which the current press began; -1 when not pressed.
    double HoldTime() const { return holdTime; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void Update() override;

private:
    double holdTime = -1;
    std::vector<std::string> reportedCalls_;
};

}  // namespace Varn::Toolkit::UI
