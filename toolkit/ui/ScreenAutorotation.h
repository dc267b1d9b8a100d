#pragma once
// Varn::Toolkit::UI::ScreenAutorotation — lets the screen follow the device's own
// auto-rotate setting on Android.
//
// Each time the application gains focus on Android it reads the system setting
// "accelerometer_rotation" (android.provider.Settings$System.getInt on the content
// resolver of the engine's current activity, through engine::Device::Android()).
// When it is 1, rotation is allowed to all four orientations (portrait, portrait
// upside down, landscape left and right); otherwise to none, and the screen keeps the
// orientation it has. The activity is then asked for automatic rotation within that
// set: setRequestedOrientation(SCREEN_ORIENTATION_FULL_SENSOR) when allowed,
// SCREEN_ORIENTATION_LOCKED otherwise. A setting that cannot be read counts as off.
//
// Off Android it does nothing.
#include "engine/core/Component.h"

namespace Varn::Toolkit::UI {

class ScreenAutorotation final : public engine::Component {
public:
    ENGINE_COMPONENT(ScreenAutorotation)

    /// What the last reading allowed (false until one was made).
    static bool AutorotationAllowed() { return allowed_; }

    void OnApplicationFocus(bool focused) override;

private:
    static inline bool allowed_ = false;
};

}  // namespace Varn::Toolkit::UI
