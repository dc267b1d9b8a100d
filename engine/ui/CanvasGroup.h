#pragma once
// CanvasGroup: settings for everything below it. `alpha` multiplies the colour of
// every graphic in the group (nested groups multiply); `interactable` false makes
// every control below it non-interactable; `blocksRaycasts` false lets pointer
// ray casts pass through every graphic below it. A group with ignoreParentGroups
// stops the groups above it from applying.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    ENGINE_COMPONENT(CanvasGroup)

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("alpha", &CanvasGroup::alpha);
        f.Field("interactable", &CanvasGroup::interactable);
        f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    /// What the enabled groups on `component`'s object and above it make of it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const Component& component);
};

}  // namespace engine
