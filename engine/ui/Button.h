#pragma once
// Button: fires onClick when it is clicked (pressed and released over it) while
// interactable, then runs its authored onClickCalls (UICall.h).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UICall.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Button)

    Event<> onClick;
    /// Operations run on a click, after onClick (authored).
    std::vector<UICall> onClickCalls;

    template <class F>
    static void Reflect(F& f)
    {
        Selectable::Reflect(f);
        f.Field("onClickCalls", &Button::onClickCalls);
    }

    void OnPointerClick(PointerEventData& data) override;
    /// Clicks it as a press would (when interactable).
    void Press();

private:
    std::vector<std::string> reportedCalls_;
};

}  // namespace engine
