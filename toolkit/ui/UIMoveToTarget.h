#pragma once
// Varn::Toolkit::UI::UIMoveToTarget — moves a UI element to a target element along
// two curves (horizontal and vertical progress over normalised time), then fires
// onMoveDone and, with destroyOnEnd, gives the element back to its pool.
//
// A move starts on StartMove(), whenever the element is enabled, and on its first
// frame with autoStart. It waits for the end of the frame and initialDelay seconds of
// game time, then runs animDuration seconds from the element's anchored position to
// the target's position (taken in the element's parent space, so the two need not
// share a parent). Every start runs its own move; the first to end fires
// onMoveDone and releases the element, which stops the others (deactivation stops
// an object's routines).
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace engine {
class RectTransform;
}

namespace Varn::Toolkit::UI {

class UIMoveToTarget : public engine::Component, public PooledObjectListener {
public:
    ENGINE_COMPONENT(UIMoveToTarget)

    engine::Ref<engine::RectTransform> target;
    float initialDelay = 0;
    float animDuration = 0.5f;
    engine::AnimationCurve xCurve;
    engine::AnimationCurve yCurve;
    bool autoStart = true;
    bool destroyOnEnd = false;
    engine::Event<> onMoveDone;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("target", &UIMoveToTarget::target);
        f.Field("initialDelay", &UIMoveToTarget::initialDelay);
        f.Field("animDuration", &UIMoveToTarget::animDuration);
        f.Field("xCurve", &UIMoveToTarget::xCurve);
        f.Field("yCurve", &UIMoveToTarget::yCurve);
        f.Field("autoStart", &UIMoveToTarget::autoStart);
        f.Field("destroyOnEnd", &UIMoveToTarget::destroyOnEnd);
    }

    void StartMove();

    void OnEnable() override;
    void Start() override;

    // PooledObjectListener.
    void OnRelease() override {}
    void OnReset() override {}

private:
    engine::Routine Move();

    engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace Varn::Toolkit::UI
