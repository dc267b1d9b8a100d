#pragma once
// Button: fires onClick when it is clicked (pressed and released over it) while
// interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Button)

    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    /// Clicks it as a press would (when interactable).
    void Press();
};

}  // namespace engine
