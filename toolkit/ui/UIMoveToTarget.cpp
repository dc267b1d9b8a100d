/*
 * Runs a timed move as a routine: StartMove launches Move, which waits, measures the offset to the
 * target once, then adds curve-scaled parts of it at the end of each frame. A target that moves
 * afterwards is not followed.
 */
#include "toolkit/ui/UIMoveToTarget.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/pooling/PoolsManager.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIMoveToTarget)

namespace Varn::Toolkit::UI {

void UIMoveToTarget::OnEnable()
{
    StartMove();
}

void UIMoveToTarget::Start()
{
    if (autoStart) StartMove();
}

void UIMoveToTarget::StartMove()
{
    if (!GetObject().ActiveInHierarchy()) return;
    StartRoutine(Move());
}

engine::Routine UIMoveToTarget::Move()
{
    co_await engine::EndOfFrame{};
    co_await engine::WaitForSeconds{initialDelay};
    if (!rectTransform) rectTransform = GetObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* rt = rectTransform.Get();
    if (!rt) co_return;
    float duration = animDuration;
    const glm::vec2 initialPos = rt->AnchoredPosition();
    // The target's place in the element's own parent space, so the element and its
    // target need not share a parent (with one parent this is the target's local position).
    glm::vec2 delta(0.0f);
    // Without a target delta stays zero, and the element waits out the duration in place.
    if (const engine::RectTransform* goal = target.Get()) {
        const engine::Node* parent = rt->GetNode().Parent();
        const glm::vec3 world = goal->GetNode().Position();
        const glm::vec3 local = parent ? parent->InverseTransformPoint(world) : world;
        delta = glm::vec2(local) - glm::vec2(rt->GetNode().LocalPosition());
    }
    while (duration > 0) {
        duration -= engine::Time::DeltaTime();
        // With animDuration 0.5 and 0.1 left, a 0.2 s frame makes duration -0.1 and t 1.2, so t
        // can pass 1 on the last step.
        const float t = animDuration > 0 ? 1.0f - duration / animDuration : 1.0f;
        rt->SetAnchoredPosition(
            {initialPos.x + xCurve.Evaluate(t) * delta.x, initialPos.y + yCurve.Evaluate(t) * delta.y});
        co_await engine::EndOfFrame{};
    }
    // A handler of onMoveDone may destroy this component; self then tests false and destroyOnEnd
    // is not read from a dead object.
    const engine::Ref<UIMoveToTarget> self(this);
    onMoveDone.Invoke();
    if (self && destroyOnEnd) Pooling::PoolsManager::ReleaseObject(&GetObject());
}

}  // namespace Varn::Toolkit::UI
