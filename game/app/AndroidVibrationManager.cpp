/*
 * Plays one-shot and waveform vibrations on Android by calling Java through the engine's bridge. A
 * vibration first goes through SetUp, which finds the vibrator service and keeps its handle in
 * static state, then branches on the API level between CreateVibrationEffect and the plain vibrate
 * methods. The helpers in the anonymous namespace read static ints and build Java arrays by
 * reflection. Handles needed for a single call are released after it, while the class, activity
 * and vibrator handles stay cached until Reset.
 */
#include "game/app/AndroidVibrationManager.h"

#include "engine/platform/Device.h"
#include "toolkit/vibration/VibrationManager.h"

namespace {

constexpr const char* kPlayerClass = "org/libsdl/app/SDLActivity";
constexpr const char* kCurrentActivity = "mSingleton";
constexpr const char* kCurrentActivitySignature = "Lorg/libsdl/app/SDLActivity;";
constexpr const char* kEffectClass = "android/os/VibrationEffect";
constexpr const char* kVibrateEffect = "(Landroid/os/VibrationEffect;)V";
constexpr int kEffectsApiLevel = 26;

// A failed call, or one that returned another type, becomes an empty handle, so callers need a
// single check.
engine::AndroidHandle AsHandle(const engine::AndroidValue& value)
{
    const auto* handle = std::get_if<engine::AndroidHandle>(&value);
    return handle ? *handle : engine::AndroidHandle{};
}

/// An int static field of `cls`, through reflection (the bridge reads object fields only).
std::optional<int> ReadStaticInt(engine::AndroidHandle cls, const std::string& name)
{
    engine::AndroidBridge& android = engine::Device::Android();
    if (!cls) return std::nullopt;
    const engine::AndroidHandle field =
        AsHandle(android.Call(cls, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;", {name}));
    if (!field) return std::nullopt;
    // Field.getInt ignores its object argument for a static field, so an empty handle is enough
    // here.
    const engine::AndroidValue value =
        android.Call(field, "getInt", "(Ljava/lang/Object;)I", {engine::AndroidHandle{}});
    // The result is a plain int, so the field handle can go before the value is checked.
    android.Release(field);
    const auto* number = std::get_if<std::int32_t>(&value);
    if (!number) return std::nullopt;
    return *number;
}

/// A new Java array of the primitive type whose wrapper class is `wrapper`
/// ("java/lang/Long"), filled with `values` by `setter` ("setLong", "(Ljava/lang/Object;IJ)V").
template <class T>
engine::AndroidHandle NewPrimitiveArray(const char* wrapper, const char* setter, const char* setterSignature,
                                        const std::vector<T>& values)
{
    engine::AndroidBridge& android = engine::Device::Android();
    const engine::AndroidHandle arrays = android.FindClass("java/lang/reflect/Array");
    const engine::AndroidHandle boxed = android.FindClass(wrapper);
    // TYPE is the class of the primitive itself: Long.TYPE makes a long[], whereas Long.class
    // would make a Long[], which the vibrate methods do not take.
    const engine::AndroidHandle type = AsHandle(android.GetStaticObjectField(boxed, "TYPE", "Ljava/lang/Class;"));
    engine::AndroidHandle array;
    if (arrays && type) {
        array = AsHandle(android.CallStatic(arrays, "newInstance", "(Ljava/lang/Class;I)Ljava/lang/Object;",
                                            {type, static_cast<std::int32_t>(values.size())}));
        // When newInstance failed the loop does not run and the empty handle is returned.
        for (std::size_t i = 0; array && i < values.size(); ++i)
            android.CallStatic(arrays, setter, setterSignature, {array, static_cast<std::int32_t>(i), values[i]});
    }
    // Only the helper handles go here; the array passes to the caller, who must release it.
    for (engine::AndroidHandle h : {type, boxed, arrays})
        if (h) android.Release(h);
    return array;
}

engine::AndroidHandle NewLongArray(const std::vector<std::int64_t>& values)
{
    return NewPrimitiveArray("java/lang/Long", "setLong", "(Ljava/lang/Object;IJ)V", values);
}

engine::AndroidHandle NewIntArray(const std::vector<int>& values)
{
    std::vector<std::int32_t> ints(values.begin(), values.end());
    return NewPrimitiveArray("java/lang/Integer", "setInt", "(Ljava/lang/Object;II)V", ints);
}

void OneShotRoute(std::int64_t milliseconds, int amplitude)
{
    AndroidVibrationManager::CreateOneShot(milliseconds, amplitude);
}

// VibrationManager's Android route, installed when the program starts.
const bool kRouteInstalled = (AndroidVibrationManager::Install(), true);

}  // namespace

void AndroidVibrationManager::Install()
{
    Varn::Toolkit::Vibration::VibrationManager::SetAndroidOneShot(&OneShotRoute);
}

bool AndroidVibrationManager::SetUp()
{
    // Each step needs the handle from the one before and skips what is already held, so a retry
    // resumes at the first missing piece.
    if (vibrator) return true;
    engine::AndroidBridge& android = engine::Device::Android();
    if (!playerClass) playerClass = android.FindClass(kPlayerClass);
    if (playerClass && !currentActivity)
        currentActivity =
            AsHandle(android.GetStaticObjectField(playerClass, kCurrentActivity, kCurrentActivitySignature));
    if (currentActivity)
        vibrator = AsHandle(android.Call(currentActivity, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;",
                                         {std::string("vibrator")}));
    return static_cast<bool>(vibrator);
}

void AndroidVibrationManager::CreateOneShot(std::int64_t milliseconds, int amplitude)
{
    if (!SetUp()) return;
    if (getSDKInt() >= kEffectsApiLevel)
        CreateVibrationEffect("createOneShot", "(JI)Landroid/os/VibrationEffect;", {milliseconds, amplitude});
    else
        engine::Device::Android().Call(vibrator, "vibrate", "(J)V", {milliseconds});
}

void AndroidVibrationManager::CreateOneShot(std::int64_t milliseconds)
{
    if (!SetUp()) return;
    // Below this level the default amplitude is not even looked up, because the VibrationEffect
    // class that holds it does not exist there.
    if (getSDKInt() < kEffectsApiLevel)
        engine::Device::Android().Call(vibrator, "vibrate", "(J)V", {milliseconds});
    else
        CreateOneShot(milliseconds, GetDefaultAmplitude());
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings, int repeat)
{
    if (!SetUp()) return;
    engine::AndroidBridge& android = engine::Device::Android();
    // Timings {0, 100, 50, 200} with repeat -1 start at once, buzz for 100 ms, pause for 50 ms,
    // buzz for 200 ms and end.
    const engine::AndroidHandle times = NewLongArray(timings);
    if (!times) return;
    if (getSDKInt() >= kEffectsApiLevel)
        CreateVibrationEffect("createWaveform", "([JI)Landroid/os/VibrationEffect;", {times, repeat});
    else
        android.Call(vibrator, "vibrate", "([JI)V", {times, repeat});
    android.Release(times);
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings,
                                             const std::vector<int>& amplitudes, int repeat)
{
    if (!SetUp()) return;
    if (getSDKInt() < kEffectsApiLevel) {
        CreateWaveform(timings, repeat);
        return;
    }
    engine::AndroidBridge& android = engine::Device::Android();
    const engine::AndroidHandle times = NewLongArray(timings);
    // Android expects one amplitude per timing, so both lists must have the same length.
    const engine::AndroidHandle levels = NewIntArray(amplitudes);
    if (times && levels)
        CreateVibrationEffect("createWaveform", "([J[II)Landroid/os/VibrationEffect;", {times, levels, repeat});
    // Runs even when just one of the two arrays could be built, so that one is released too.
    for (engine::AndroidHandle h : {levels, times})
        if (h) android.Release(h);
}

bool AndroidVibrationManager::HasVibrator()
{
    if (_hasVibrator) return *_hasVibrator;
    // Returns without filling the cache, so a vibrator found later is still asked; an answer that
    // is not a bool is cached as false.
    if (!SetUp()) return false;
    const engine::AndroidValue answer = engine::Device::Android().Call(vibrator, "hasVibrator", "()Z", {});
    const auto* yes = std::get_if<bool>(&answer);
    _hasVibrator = yes && *yes;
    return *_hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl()
{
    if (_hasAmplitudeControl) return *_hasAmplitudeControl;
    if (!SetUp()) return false;
    if (getSDKInt() < kEffectsApiLevel) {
        // The Java method hasAmplitudeControl arrived with this API level, so older systems get
        // their answer without a call.
        _hasAmplitudeControl = false;
    } else {
        const engine::AndroidValue answer = engine::Device::Android().Call(vibrator, "hasAmplitudeControl", "()Z", {});
        const auto* yes = std::get_if<bool>(&answer);
        _hasAmplitudeControl = yes && *yes;
    }
    return *_hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel()
{
    if (!SetUp()) return;
    engine::Device::Android().Call(vibrator, "cancel", "()V", {});
}

void AndroidVibrationManager::Reset()
{
    playerClass = {};
    currentActivity = {};
    vibrator = {};
    vibrationEffectClass = {};
    defaultAmplitude.reset();
    _hasVibrator.reset();
    _hasAmplitudeControl.reset();
    _sdkInt.reset();
}

int AndroidVibrationManager::GetDefaultAmplitude()
{
    if (!defaultAmplitude) {
        // The class handle is shared with CreateVibrationEffect; whichever runs first finds it.
        if (!vibrationEffectClass) vibrationEffectClass = engine::Device::Android().FindClass(kEffectClass);
        // The fallback is cached like a real answer, so a failed read is not repeated before
        // Reset.
        defaultAmplitude = ReadStaticInt(vibrationEffectClass, "DEFAULT_AMPLITUDE").value_or(-1);
    }
    return *defaultAmplitude;
}

int AndroidVibrationManager::getSDKInt()
{
    if (!_sdkInt) {
        engine::AndroidBridge& android = engine::Device::Android();
        // VERSION is a class nested in Build, hence the $ in its JNI name. Its handle is released
        // below because only the number is kept.
        const engine::AndroidHandle version = android.FindClass("android/os/Build$VERSION");
        _sdkInt = ReadStaticInt(version, "SDK_INT").value_or(0);
        if (version) android.Release(version);
    }
    return *_sdkInt;
}

// Callers must have run SetUp successfully, since the vibrator handle is used here without a
// check. If the class or the effect cannot be obtained, nothing is played.
void AndroidVibrationManager::CreateVibrationEffect(const std::string& function, const std::string& signature,
                                                    const std::vector<engine::AndroidValue>& args)
{
    engine::AndroidBridge& android = engine::Device::Android();
    if (!vibrationEffectClass) vibrationEffectClass = android.FindClass(kEffectClass);
    if (!vibrationEffectClass) return;
    const engine::AndroidHandle effect = AsHandle(android.CallStatic(vibrationEffectClass, function, signature, args));
    if (!effect) return;
    android.Call(vibrator, "vibrate", kVibrateEffect, {effect});
    android.Release(effect);
}
