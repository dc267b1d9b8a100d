/*
 * Plays iOS haptic pulses through the engine's device layer. Each public call passes to a private
 * native entry, with enumerations turned into plain integers on the way; the entry checks the
 * range where there is a value, then prepares the generator and triggers it.
 */
#include "toolkit/vibration/IosTapticManager.h"

#include "engine/platform/Device.h"

namespace Varn::Toolkit::Vibration {

void IosTapticManager::Impact(ImpactFeedback feedback)
{
    NativeImpact(static_cast<int>(feedback));
}

void IosTapticManager::Notification(NotificationFeedback feedback)
{
    NativeNotification(static_cast<int>(feedback));
}

void IosTapticManager::Selection()
{
    NativeSelection();
}

bool IosTapticManager::IsSupport()
{
    return NativeIsSupport();
}

void IosTapticManager::NativeImpact(int style)
{
    // Tested as an integer before the cast, so a value outside the engine's range returns without
    // touching the haptics.
    if (style < static_cast<int>(engine::HapticImpact::Light) || style > static_cast<int>(engine::HapticImpact::Heavy))
        return;
    const auto impact = static_cast<engine::HapticImpact>(style);
    engine::IosHaptics& haptics = engine::Device::IosHaptics();
    // Prepare and trigger get the same style, so the generator woken is the one that plays.
    haptics.PrepareImpact(impact);
    haptics.TriggerImpact(impact);
}

void IosTapticManager::NativeNotification(int type)
{
    if (type < static_cast<int>(engine::HapticNotification::Success) ||
        type > static_cast<int>(engine::HapticNotification::Error))
        return;
    engine::IosHaptics& haptics = engine::Device::IosHaptics();
    // Preparation takes no type here: success, warning and error share it, and the type matters
    // only at the trigger.
    haptics.PrepareNotification();
    haptics.TriggerNotification(static_cast<engine::HapticNotification>(type));
}

void IosTapticManager::NativeSelection()
{
    engine::IosHaptics& haptics = engine::Device::IosHaptics();
    haptics.PrepareSelection();
    haptics.TriggerSelection();
}

bool IosTapticManager::NativeIsSupport()
{
    return engine::Device::IosHaptics().IsSupported();
}

}  // namespace Varn::Toolkit::Vibration
