/*
 * Turns a requested strength into one pulse on the current platform. Vibrate first filters the
 * request against the static record of the last pulse, then updates that record, then picks the
 * output. The Android lengths also set the controller rumble's duration, so changing one affects
 * both routes.
 */
#include "toolkit/vibration/VibrationManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Rumble.h"
#include "engine/reflect/Fields.h"
#include "toolkit/vibration/IosTapticManager.h"

namespace Varn::Toolkit::Vibration {

ENGINE_REGISTER_COMPONENT(VibrationManager)

namespace {

// Narrows a 64-bit length to the int the rumble takes: -5 becomes 0 and 3000000000 becomes
// 2147483647 instead of wrapping.
int ClampedMilliseconds(std::int64_t ms)
{
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}

ImpactFeedback ImpactFor(VibrationManager::VibrationType type)
{
    switch (type) {
        case VibrationManager::BIG:
            return ImpactFeedback::Heavy;
        case VibrationManager::MEDIUM:
            return ImpactFeedback::Medium;
        default:
            return ImpactFeedback::Light;
    }
}

}  // namespace

void VibrationManager::Vibrate(VibrationType type)
{
    if (!Enabled) {
        if (LogEnabled) engine::Log::Info("Vibration disabled");
        return;
    }
    const double now = engine::Time::GameTime();
    // Float seconds, as the setting is: 1.1 - 1.0 in double reads just under 0.1f.
    const float elapsed = static_cast<float>(now - lastVibrationFrameTime);
    // The stored time starts at -1, so without this check a SMALL request at game time 0 would
    // show 1 second elapsed and be dropped under a MinDelay of 2.
    const bool anyPlayed = lastVibrationFrameTime >= 0;
    // With MinDelay 0.1 and a MEDIUM pulse at 1.00, a SMALL or MEDIUM request at 1.05 is dropped,
    // while BIG plays and restarts the window from 1.05.
    if (anyPlayed && elapsed < MinDelay && lastVibrationType >= type) {
        if (LogEnabled)
            engine::Log::Info("Vibration ignored (lower or equal type {0} / {1} and delay not done {2}) ",
                              TypeName(type), TypeName(lastVibrationType), elapsed);
        return;
    }
    // Recorded before the platform is chosen, so a request counts as the last pulse even when no
    // Android one-shot is installed.
    lastVibrationFrameTime = now;
    lastVibrationType = type;

    // The SMALL values are the fallback for a type that is neither BIG nor MEDIUM, matching the
    // default cases of ImpactFor and DesktopRumbleFor.
    std::int64_t duration = AndroidSmallLen;
    int amplitude = AndroidSmallAmplitude;
    if (type == BIG) {
        duration = AndroidBigLen;
        amplitude = AndroidBigAmplitude;
    } else if (type == MEDIUM) {
        duration = AndroidMediumLen;
        amplitude = AndroidMediumAmplitude;
    }

    switch (engine::Device::Platform()) {
        case engine::RuntimePlatform::Android:
            if (androidOneShot) androidOneShot(duration, amplitude);
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            IosTapticManager::Impact(ImpactFor(type));
            break;
        default: {
            const DesktopRumble rumble = DesktopRumbleFor(type);
            engine::Rumble::Play(rumble.lowStrength, rumble.highStrength, rumble.milliseconds);
            break;
        }
    }
    if (LogEnabled) engine::Log::Info("Vibrate {0}", TypeName(type));
}

void VibrationManager::Awake()
{
    LogEnabled = logEnabled;
}

void VibrationManager::SetAndroidOneShot(AndroidOneShot oneShot)
{
    androidOneShot = oneShot;
}

VibrationManager::DesktopRumble VibrationManager::DesktopRumbleFor(VibrationType type)
{
    switch (type) {
        case BIG:
            return {0.75f, 1.0f, ClampedMilliseconds(AndroidBigLen)};
        case MEDIUM:
            return {0.25f, 0.5f, ClampedMilliseconds(AndroidMediumLen)};
        default:
            return {0.0f, 0.25f, ClampedMilliseconds(AndroidSmallLen)};
    }
}

std::string VibrationManager::TypeName(VibrationType type)
{
    switch (type) {
        case SMALL:
            return "SMALL";
        case MEDIUM:
            return "MEDIUM";
        case BIG:
            return "BIG";
    }
    return std::to_string(static_cast<int>(type));
}

void VibrationManager::ResetState()
{
    // Any negative time reads as "nothing played yet" in Vibrate, so the next request passes the
    // drop rule.
    lastVibrationFrameTime = -1;
    lastVibrationType = SMALL;
}

}  // namespace Varn::Toolkit::Vibration
