#pragma once
// Varn::Toolkit::Vibration::IosTapticManager — the iOS haptic feedback generators:
// impact (light, medium, heavy), notification (success, warning, error) and
// selection pulses, over engine::Device::IosHaptics().
//
// Each call wakes its generator and triggers it at once. Off iOS the engine's
// haptics do nothing, so all four calls do nothing and IsSupport() answers false.
// A value outside its enumeration plays nothing.
#include "toolkit/vibration/ImpactFeedback.h"
#include "toolkit/vibration/NotificationFeedback.h"

namespace Varn::Toolkit::Vibration {

class IosTapticManager {
public:
    static void Impact(ImpactFeedback feedback);
    static void Notification(NotificationFeedback feedback);
    static void Selection();
    /// Whether the device has the feedback generators.
    static bool IsSupport();

private:
    // The native entries, one per role.
    static void NativeImpact(int style);
    static void NativeNotification(int type);
    static void NativeSelection();
    static bool NativeIsSupport();
};

}  // namespace Varn::Toolkit::Vibration
