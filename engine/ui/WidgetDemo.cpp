/*
 * Shows widget events in a status text and animates image fills. Start subscribes to whichever
 * controls are set, their callbacks refresh the text through Show, and OnDestroy drops the
 * subscriptions.
 */
#include "engine/ui/WidgetDemo.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::WidgetDemo)

void WidgetDemo::Start()
{
    if (Button* b = button.Get())
        onClick_ = b->onClick.Subscribe([this] {
            ++clicks_;
            Show();
        });
    // The event's value can be ignored: Toggle stores the new value before it notifies, so Show
    // reads the current one.
    if (Toggle* t = toggle.Get()) onToggle_ = t->onValueChanged.Subscribe([this](bool) { Show(); });
    if (InputField* i = input.Get())
        onSubmit_ = i->onSubmit.Subscribe([this](const std::string& text) {
            submitted_ = text;
            Show();
        });
    Show();
}

void WidgetDemo::Show()
{
    TextGraphic* s = status.Get();
    if (!s) return;
    const Toggle* t = toggle.Get();
    std::string text = "Clicks: <b>" + std::to_string(clicks_) + "</b>   Toggle: ";
    text += t && t->isOn() ? "<color=#7CFC7C>on</color>" : "<color=#FF7070>off</color>";
    if (!submitted_.empty()) text += "\nSubmitted: " + submitted_;
    s->text = text;
}

void WidgetDemo::Update()
{
    if (fillSpeed <= 0.0f) return;
    const double phase = Time::GameTime() * fillSpeed;
    // Each fill runs 0.2 ahead of the previous one and wraps at 1: phase 0.9 gives index 2 a fill
    // of 0.3.
    for (size_t i = 0; i < fills.size(); ++i)
        if (Image* image = fills[i].Get())
            image->fillAmount = static_cast<float>(std::fmod(phase + 0.2 * static_cast<double>(i), 1.0));
}

void WidgetDemo::OnDestroy()
{
    // The callbacks capture this, so they must not outlive the component.
    onClick_.Reset();
    onToggle_.Reset();
    onSubmit_.Reset();
}

}  // namespace engine
