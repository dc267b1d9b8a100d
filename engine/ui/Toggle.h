#pragma once
// Toggle: an on/off control. A click while interactable flips isOn; every change
// of the value fires onValueChanged with the new value (SetIsOnWithoutNotify
// changes it silently), then runs its authored onValueChangedCalls with it
// (UICall.h). The check graphic shows exactly while the toggle is on.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UICall.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Toggle)

    /// The check mark: enabled while on.
    Ref<Graphic> graphic;

    template <class F>
    static void Reflect(F& f)
    {
        Selectable::Reflect(f);
        f.Field("isOn", &Toggle::isOn_);
        f.Field("graphic", &Toggle::graphic);
        f.Field("onValueChangedCalls", &Toggle::onValueChangedCalls);
    }

    Event<bool> onValueChanged;
    /// Operations run with the new value after onValueChanged (authored).
    std::vector<UICall> onValueChangedCalls;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void Awake() override;
    void OnPointerClick(PointerEventData& data) override;

private:
    void ShowGraphic();
    bool isOn_ = true;
    std::vector<std::string> reportedCalls_;
};

}  // namespace engine
