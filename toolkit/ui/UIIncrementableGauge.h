#pragma once
// Varn::Toolkit::UI::UIIncrementableGauge — a bar that fills towards a target value
// in 0..1 at a fixed speed per second of game time (engine::Time::DeltaTime(), so it
// stands still while the time scale is 0), and that can pass whole levels: the bar
// filling up and starting again from empty, or the reverse.
//
// SetTargetValue(value, level) aims at `value` (clamped to 0..1) within `level`; a
// call naming the current target changes nothing. QuickResetToLevel(level, value)
// shows `value` on `level` at once (the value is not clamped there; the bar shows it
// clamped).
//
// Each frame while active: when the level shown differs from the target level, one
// level is passed — with smoothLevelUp (smoothLevelDown) the bar first fills to 1
// (empties to 0) at levelincSpeed, then restarts at 0 (at 1) on the next level;
// without it the next level shows the target value at once. Several levels take
// several frames (or fills). On the target level the value moves towards the target
// at incSpeed upwards and decSpeed downwards, and lands on it exactly.
//
// The value drives `gaugeRect`'s maximum anchor on the axes chosen by `x` and `y`,
// and `gaugeImage`'s fill amount (value × imageMaxFillRatio). Nothing is allocated.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Varn::Toolkit::UI {

class UIIncrementableGauge final : public engine::Component {
public:
    ENGINE_COMPONENT(UIIncrementableGauge)

    float incSpeed = 1.0f;
    float decSpeed = 1.0f;
    float levelincSpeed = 1.0f;
    engine::Ref<engine::RectTransform> gaugeRect;
    engine::Ref<engine::Image> gaugeImage;
    float imageMaxFillRatio = 1.0f;
    bool x = false;
    bool y = false;
    bool smoothLevelUp = false;
    bool smoothLevelDown = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("incSpeed", &UIIncrementableGauge::incSpeed);
        f.Field("decSpeed", &UIIncrementableGauge::decSpeed);
        f.Field("levelincSpeed", &UIIncrementableGauge::levelincSpeed);
        f.Field("gaugeRect", &UIIncrementableGauge::gaugeRect);
        f.Field("gaugeImage", &UIIncrementableGauge::gaugeImage);
        f.Field("imageMaxFillRatio", &UIIncrementableGauge::imageMaxFillRatio);
        f.Field("x", &UIIncrementableGauge::x);
        f.Field("y", &UIIncrementableGauge::y);
        f.Field("smoothLevelUp", &UIIncrementableGauge::smoothLevelUp);
        f.Field("smoothLevelDown", &UIIncrementableGauge::smoothLevelDown);
        f.Field("currentLevel", &UIIncrementableGauge::currentLevel, engine::NotAuthored);
        f.Field("targetLevel", &UIIncrementableGauge::targetLevel, engine::NotAuthored);
        f.Field("CurrentValue", &UIIncrementableGauge::currentValue, engine::NotAuthored);
        f.Field("targetValue", &UIIncrementableGauge::targetValue, engine::NotAuthored);
    }

    void SetTargetValue(float value, int level);
    void QuickResetToLevel(int level, float value);
    /// The value shown now (unclamped).
    float CurrentValue() const { return currentValue; }
    int CurrentLevel() const { return currentLevel; }
    /// The value aimed at within the target level.
    float TargetValue() const { return targetValue; }

    void Awake() override;
    void Update() override;

private:
    void SetRawValue(float value);
    /// One frame's step towards `target`; true once it is reached.
    bool IncValueToTarget(float target, float speed);

    int currentLevel = 0;
    int targetLevel = 0;
    float currentValue = 0.0f;
    float targetValue = 0.0f;
};

}  // namespace Varn::Toolkit::UI
