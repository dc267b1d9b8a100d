#pragma once
// Varn::Toolkit::UI::UIIncrementableCounter — a whole number on screen that counts
// from its old value to a new target over `incDuration` seconds after `delay`
// seconds, on the real clock (engine::Time::RealTime(), which runs on while the
// game's time scale is 0).
//
// Init(v) shows v at once. SetTargetValue(v) starts a count from the value shown now
// (also in the middle of a count); a target equal to the current one changes
// nothing. While counting, each frame shows lerp(start, target, (t - delay) /
// incDuration) in single precision, truncated towards zero, where t is the real time
// since the target changed; nothing moves before `delay`, and from delay +
// incDuration on the exact target is shown. With `animator` set and its object's own
// active flag on, a higher target sets the "Increment" trigger (resetting
// "Decrement") and a lower one the reverse.
//
// Text: an empty `strFormat` shows the bare number (a leading '-' when negative).
// Otherwise the format — `strFormat` itself, or with `localized` its translation in
// the localization manager's current locale (or through LocalizeHook() when one is
// set) — has "{0}" replaced by the number ("{0:...}" too, its specifier ignored;
// "{{" and "}}" stand for braces); the text around it stays. With no hook and no
// manager every key reads as missing: "#key#". The translated format is looked
// up when a value or target is set from outside and reused by the frames of a count.
//
// The text is written to `text` only when the shown value changes, from a buffer
// the counter keeps: a count allocates nothing per frame once its buffer has grown.
// An inactive counter keeps its state and finishes its count when active again.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/localization/TextWrapper.h"

namespace Varn::Toolkit::UI {

class UIIncrementableCounter final : public engine::Component {
public:
    ENGINE_COMPONENT(UIIncrementableCounter)

    float delay = 0.0f;
    float incDuration = 0.1f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Localization::TextWrapper> text;
    bool localized = false;
    std::string strFormat;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("delay", &UIIncrementableCounter::delay);
        f.Field("incDuration", &UIIncrementableCounter::incDuration);
        f.Field("animator", &UIIncrementableCounter::animator);
        f.Field("text", &UIIncrementableCounter::text);
        f.Field("localized", &UIIncrementableCounter::localized);
        f.Field("strFormat", &UIIncrementableCounter::strFormat);
        f.Field("targetValue", &UIIncrementableCounter::targetValue, engine::NotAuthored);
        f.Field("currentValue", &UIIncrementableCounter::currentValue_, engine::NotAuthored);
        f.Field("lastTargetChangeTime", &UIIncrementableCounter::lastTargetChangeTime, engine::NotAuthored);
        f.Field("lastTargetChangeValue", &UIIncrementableCounter::lastTargetChangeValue, engine::NotAuthored);
    }

    /// Translates a localization key into a format (the application installs the
    /// localization manager's lookup). Empty: every key is missing.
    static std::function<std::string(const std::string& key)>& LocalizeHook();

    void Init(std::int64_t value);
    void SetCurrentValue(std::int64_t value);
    void SetTargetValue(std::int64_t value);
    std::int64_t currentValue() const { return currentValue_; }

    /// The text of the value shown now, as last built ("" before the first).
    const std::string& ShownText() const { return buffer_; }

    void Update() override;

private:
    void RefreshFormat();
    void Show(std::int64_t value);

    std::int64_t targetValue = 0;
    std::int64_t currentValue_ = 0;
    double lastTargetChangeTime = 0;
    std::int64_t lastTargetChangeValue = 0;

    std::string localizedFormat_;  // the translation of strFormat, when localized
    std::string buffer_;           // the text last built
};

}  // namespace Varn::Toolkit::UI
