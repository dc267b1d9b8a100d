#pragma once
// Selectable: the base of the controls (Button, Toggle, InputField). It tints its
// target graphic by state: normal, highlighted (pointer over it), pressed (held
// and over it) and disabled (not interactable, by its own flag or a canvas group
// above it). The tint is the state's colour × colorMultiplier, written to the
// graphic's tintColor after the frame's updates.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    ENGINE_COMPONENT(Selectable)

    bool interactable = true;
    /// The graphic tinted by state; the graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("interactable", &Selectable::interactable);
        f.Field("targetGraphic", &Selectable::targetGraphic);
        f.Field("normalColor", &Selectable::normalColor);
        f.Field("highlightedColor", &Selectable::highlightedColor);
        f.Field("pressedColor", &Selectable::pressedColor);
        f.Field("disabledColor", &Selectable::disabledColor);
        f.Field("colorMultiplier", &Selectable::colorMultiplier);
    }

    /// Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    SelectionState CurrentState() const;
    glm::vec4 StateColor() const;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine
