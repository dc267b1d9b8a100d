#pragma once
// AndroidVibrationManager — the game's static wrapper over Android's vibrator
// service, through engine::Device::Android().
//
// Set-up, on first use: the engine's Android player class (SDL's activity class),
// its static current activity, and that activity's system service "vibrator". The
// handles are kept for the rest of the run; a set-up that found no vibrator is tried
// again on the next call, and until one is found every call does nothing.
//
// From API level 26 vibrations are built with the android.os.VibrationEffect
// factories and played with vibrate(effect); below it the old vibrate(long) and
// vibrate(long[], int) calls are used and amplitudes are ignored. The API level, the
// default amplitude and the two capabilities are asked once and cached, so a
// vibration costs the factory call and the vibrate call (and letting go of the effect).
//
// The bridge reads object fields only, so the int static fields (SDK_INT,
// DEFAULT_AMPLITUDE) are read through java.lang.reflect.Field.getInt, and the long[]
// and int[] of the waveforms are built with java.lang.reflect.Array. A failed read
// counts as API level 0 (the old calls, which every level has) and as the default
// amplitude -1 (its value on every Android).
//
// Installed as VibrationManager's Android route when the program starts (Install). Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"

class AndroidVibrationManager {
public:
    /// One pulse of `milliseconds` at `amplitude` (1..255, -1: the default).
    static void CreateOneShot(std::int64_t milliseconds, int amplitude);
    /// One pulse at the default amplitude.
    static void CreateOneShot(std::int64_t milliseconds);
    /// Alternating off / on durations, repeated from index `repeat` (-1: once).
    static void CreateWaveform(const std::vector<std::int64_t>& timings, int repeat);
    /// The same with an amplitude per duration (dropped below API level 26).
    static void CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                               int repeat);
    static bool HasVibrator();
    static bool HasAmplituideControl();
    static void Cancel();
    static bool IsSupport() { return true; }

    /// Makes CreateOneShot(milliseconds, amplitude) VibrationManager's Android route
    /// (done when the program starts; again after a test replaced the route).
    static void Install();

    /// Forgets every handle and cached answer, as at start-up (tests, a new bridge).
    static void Reset();

private:
    static bool SetUp();
    static int GetDefaultAmplitude();
    static int getSDKInt();
    /// Calls the static factory `function` (JNI `signature`) of VibrationEffect with
    /// `args` and plays the effect.
    static void CreateVibrationEffect(const std::string& function, const std::string& signature,
                                      const std::vector<engine::AndroidValue>& args);

    static inline engine::AndroidHandle playerClass{};
    static inline engine::AndroidHandle currentActivity{};
    static inline engine::AndroidHandle vibrator{};
    static inline engine::AndroidHandle vibrationEffectClass{};
    static inline std::optional<int> defaultAmplitude;
    static inline std::optional<bool> _hasVibrator;
    static inline std::optional<bool> _hasAmplitudeControl;
    static inline std::optional<int> _sdkInt;
};
