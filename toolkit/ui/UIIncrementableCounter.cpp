/*
 * Animates a displayed integer by recording where and when a count began and deriving each frame's
 * number from elapsed time, not by adding steps. SetTargetValue stores that start, Update computes
 * the number, and Show stores it and rebuilds the text. RefreshFormat must run before Show when a
 * localized format is used, because Show reads only the cached translation.
 */
#include "toolkit/ui/UIIncrementableCounter.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "toolkit/localization/LocalizationManager.h"

namespace Varn::Toolkit::UI {

namespace {

/// `format` with every {0} (or {0:...}, its format ignored) replaced by `number` into `out`.
void FormatInto(std::string& out, std::string_view format, std::string_view number)
{
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before the placeholder, so "{{{0}}}" with 7 gives "{7}". A
        // lone brace or an unclosed "{0:" is copied as ordinary text.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{' && i + 2 < format.size() && format[i + 1] == '0' &&
            (format[i + 2] == '}' || format[i + 2] == ':')) {
            const size_t close = format.find('}', i + 2);
            if (close != std::string_view::npos) {
                out.append(number);
                i = close;
                continue;
            }
        }
        out.push_back(c);
    }
}

}  // namespace

std::function<std::string(const std::string& key)>& UIIncrementableCounter::LocalizeHook()
{
    static std::function<std::string(const std::string& key)> hook;
    return hook;
}

void UIIncrementableCounter::RefreshFormat()
{
    if (!localized || strFormat.empty()) return;
    const auto& hook = LocalizeHook();
    if (hook) {
        localizedFormat_ = hook(strFormat);
    } else if (const Localization::LocalizationManager* l10n = Localization::LocalizationManager::Instance()) {
        localizedFormat_ = l10n->Localize(strFormat);
    } else {
        localizedFormat_.assign(1, '#');
        localizedFormat_ += strFormat;
        localizedFormat_ += '#';
    }
}

void UIIncrementableCounter::Init(std::int64_t value)
{
    SetCurrentValue(value);
    targetValue = value;
}

// Leaves targetValue alone, so if the two differ Update carries on towards the old target; Init
// sets both.
void UIIncrementableCounter::SetCurrentValue(std::int64_t value)
{
    RefreshFormat();
    Show(value);
}

void UIIncrementableCounter::Show(std::int64_t value)
{
    currentValue_ = value;
    // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminator, hence the explicit length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view number(digits, static_cast<size_t>(end - digits));
    if (strFormat.empty())
        buffer_.assign(number);
    else
        FormatInto(buffer_, localized ? std::string_view(localizedFormat_) : std::string_view(strFormat), number);
    if (Localization::TextWrapper* t = text.Get()) t->text(buffer_);
}

void UIIncrementableCounter::SetTargetValue(std::int64_t value)
{
    if (value == targetValue) return;
    // Direction is judged against the previous target, not the number shown, so this must come
    // before targetValue is overwritten. Showing 40 on the way to 100, a new target of 60 triggers
    // "Decrement" though the number still rises.
    if (engine::Animator* a = animator.Get(); a && a->GetObject().ActiveSelf()) {
        if (value > targetValue) {
            a->ResetTrigger("Decrement");
            a->SetTrigger("Increment");
        } else {
            a->ResetTrigger("Increment");
            a->SetTrigger("Decrement");
        }
    }
    targetValue = value;
    lastTargetChangeTime = engine::Time::RealTime();
    lastTargetChangeValue = currentValue_;
    RefreshFormat();
}

void UIIncrementableCounter::Update()
{
    if (targetValue == currentValue_) return;
    const double t = engine::Time::RealTime() - lastTargetChangeTime;
    // Tested first so that an incDuration of 0 never reaches the division below.
    if (t >= static_cast<double>(incDuration) + static_cast<double>(delay)) {
        Show(targetValue);
    } else if (t >= static_cast<double>(delay)) {
        // With delay 0.5, incDuration 2 and t 1.0 the fraction is 0.25, so a count from 10 to 20
        // gives 12.5 and shows 12. Large values may round in float, but the branch above ends on
        // the exact integer.
        const float fraction = std::clamp((static_cast<float>(t) - delay) / incDuration, 0.0f, 1.0f);
        const float from = static_cast<float>(lastTargetChangeValue);
        const float to = static_cast<float>(targetValue);
        const auto shown = static_cast<std::int64_t>(from + (to - from) * fraction);
        if (shown != currentValue_) Show(shown);
    }
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIIncrementableCounter)
