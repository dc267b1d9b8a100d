#pragma once
// WidgetDemo: drives the widget test screen (content/scenes/Widgets.json). The
// button counts its clicks, the toggle and the input field report their values,
// all into `status`, and the filled images sweep from empty to full and again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"

namespace engine {

class WidgetDemo final : public Component {
public:
    ENGINE_COMPONENT(WidgetDemo)

    Ref<Button> button;
    Ref<Toggle> toggle;
    Ref<InputField> input;
    Ref<TextGraphic> status;
    std::vector<Ref<Image>> fills;
    /// Full sweeps per second of the filled images; 0 holds them still.
    float fillSpeed = 0.25f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("button", &WidgetDemo::button);
        f.Field("toggle", &WidgetDemo::toggle);
        f.Field("input", &WidgetDemo::input);
        f.Field("status", &WidgetDemo::status);
        f.Field("fills", &WidgetDemo::fills);
        f.Field("fillSpeed", &WidgetDemo::fillSpeed);
    }

    int Clicks() const { return clicks_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    int clicks_ = 0;
    std::string submitted_;
    Subscription onClick_, onToggle_, onSubmit_;
};

}  // namespace engine
