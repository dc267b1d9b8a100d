#pragma once
// Varn::Toolkit::Vibration::VibrationManager — the game's one haptics call.
//
// The game asks for a pulse by strength only: VibrationManager::Vibrate(SMALL).
// The manager decides whether to play it and on what:
//
//  * Drop rule. A request of a weaker or equal strength than the last pulse played,
//    made less than MinDelay seconds of game time after it, is dropped (logged, and
//    it leaves the last pulse as it was). A stronger request always plays. The window
//    is strict: exactly MinDelay seconds later anything plays again (the elapsed time
//    is compared in float seconds, as MinDelay is). The very first request of the run
//    always plays, whatever MinDelay. Game time stands still at time scale 0, so
//    there only stronger requests play.
//  * Enabled false plays nothing and changes nothing (the player's vibration switch).
//  * Route, by engine::Device::Platform():
//      - Android: the one-shot installed with SetAndroidOneShot (the game installs
//        AndroidVibrationManager::CreateOneShot at start-up) with the Android duration
//        and amplitude of the type; nothing when none is installed.
//      - IPhonePlayer: IosTapticManager::Impact, SMALL → Light, MEDIUM → Medium,
//        BIG → Heavy.
//      - every desktop player and editor value: engine::Rumble::Play on a connected
//        game controller (nothing without one), with DesktopRumbleFor(type): the Android
//        duration of the type and the motor strengths SMALL 0 / 0.25, MEDIUM 0.25 / 0.5,
//        BIG 0.75 / 1 (low-frequency / high-frequency motor).
//    The log lines are the same on every route.
//
// The settings are static. A scene may carry the component to author them: when it
// wakes, its logEnabled is written to LogEnabled (the shipped game keeps the log of
// every decision off; without the component it is on).
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::Vibration {

class VibrationManager : public engine::Component {
public:
    ENGINE_COMPONENT(VibrationManager)

    /// Pulse strength; the order is the strength order of the drop rule.
    enum VibrationType : int { SMALL = 0, MEDIUM = 1, BIG = 2 };

    /// Master switch, written from the player's vibration setting.
    static inline bool Enabled = true;
    /// Seconds of game time in which a weaker or equal request is dropped.
    static inline float MinDelay = 0.1f;
    static inline std::int64_t AndroidSmallLen = 25;  // ms
    static inline int AndroidSmallAmplitude = 64;     // 1..255
    static inline std::int64_t AndroidMediumLen = 100;
    static inline int AndroidMediumAmplitude = 128;
    static inline std::int64_t AndroidBigLen = 300;
    static inline int AndroidBigAmplitude = -1;  // -1: Android's default amplitude
    /// Logs every decision.
    static inline bool LogEnabled = true;

    /// Authored LogEnabled, written to it when the component wakes.
    bool logEnabled = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("logEnabled", &VibrationManager::logEnabled);
    }

    void Awake() override;

    /// Asks for a pulse of strength `type`.
    static void Vibrate(VibrationType type);

    /// The Android one-shot: duration in milliseconds, amplitude (1..255, -1 default).
    using AndroidOneShot = void (*)(std::int64_t milliseconds, int amplitude);
    /// Installs the Android one-shot (nullptr: none).
    static void SetAndroidOneShot(AndroidOneShot oneShot);
    /// The installed Android one-shot (tests save and restore it around their own).
    static AndroidOneShot GetAndroidOneShot() { return androidOneShot; }

    /// A controller rumble: motor strengths in 0..1 and a duration.
    struct DesktopRumble {
        float lowStrength = 0;
        float highStrength = 0;
        int milliseconds = 0;
    };
    /// The desktop rumble played for `type`.
    static DesktopRumble DesktopRumbleFor(VibrationType type);

    /// "SMALL", "MEDIUM" or "BIG" (the number for any other value).
    static std::string TypeName(VibrationType type);

    /// Forgets the last pulse played, as at start-up (tests).
    static void ResetState();

private:
    // Game time of the last pulse played; negative until the first one.
    static inline double lastVibrationFrameTime = -1;
    static inline VibrationType lastVibrationType = SMALL;
    static inline AndroidOneShot androidOneShot = nullptr;
};

}  // namespace Varn::Toolkit::Vibration
