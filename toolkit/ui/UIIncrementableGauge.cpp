/*
 * Moves a bar towards a value and a level in per-frame steps. Update settles the level first and
 * only then the value within it, and both use IncValueToTarget for gradual movement. Each change
 * of the shown value passes through SetRawValue, which keeps the rectangle and image in step with
 * it.
 */
#include "toolkit/ui/UIIncrementableGauge.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UIIncrementableGauge::Awake()
{
    currentLevel = 0;
    currentValue = 0.0f;
    targetValue = 0.0f;
    SetRawValue(0.0f);
}

void UIIncrementableGauge::SetTargetValue(float value, int level)
{
    if (value == targetValue && level == targetLevel) return;
    targetValue = std::clamp(value, 0.0f, 1.0f);
    targetLevel = level;
}

void UIIncrementableGauge::QuickResetToLevel(int level, float value)
{
    targetValue = value;
    currentLevel = level;
    targetLevel = level;
    SetRawValue(value);
}

void UIIncrementableGauge::SetRawValue(float value)
{
    currentValue = value;
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (engine::RectTransform* rect = gaugeRect.Get()) {
        // The current anchor is read back so that an axis not selected keeps its own value.
        const glm::vec2 anchor = rect->anchorMax;
        rect->SetAnchorMax({x ? v : anchor.x, y ? v : anchor.y});
    }
    if (engine::Image* image = gaugeImage.Get()) image->fillAmount = v * imageMaxFillRatio;
}

bool UIIncrementableGauge::IncValueToTarget(float target, float speed)
{
    const float sign = target >= currentValue ? 1.0f : -1.0f;
    const float next = currentValue + sign * engine::Time::DeltaTime() * speed;
    // Stops overshoot: from 0.9 towards 1 with a step of 0.2, next is 1.1, so the value lands on 1
    // and the call returns true.
    if ((sign > 0 && next >= target) || (sign < 0 && next <= target)) {
        SetRawValue(target);
        return true;
    }
    SetRawValue(next);
    return false;
}

void UIIncrementableGauge::Update()
{
    if (currentLevel < targetLevel) {
        if (!smoothLevelUp) {
            ++currentLevel;
            SetRawValue(targetValue);
        } else if (IncValueToTarget(1.0f, levelincSpeed)) {
            // Any surplus of the step is dropped. Going from level 1 at 0.6 to level 2 at 0.3, the
            // bar fills to 1, restarts at 0, then climbs to 0.3.
            ++currentLevel;
            SetRawValue(0.0f);
        }
    } else if (currentLevel > targetLevel) {
        if (!smoothLevelDown) {
            --currentLevel;
            SetRawValue(targetValue);
        } else if (IncValueToTarget(0.0f, levelincSpeed)) {
            --currentLevel;
            SetRawValue(1.0f);
        }
    } else if (currentValue != targetValue) {
        IncValueToTarget(targetValue, targetValue > currentValue ? incSpeed : decSpeed);
    }
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIIncrementableGauge)
