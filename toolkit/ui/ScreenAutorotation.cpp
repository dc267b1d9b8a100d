/*
 * Reads Android's auto-rotate setting when focus is gained and requests the matching orientation
 * from the activity. The lookup is a chain of handles, from player class to activity, content
 * resolver and settings class, where a missing link leaves the later ones empty. The result stays
 * in a static flag shared by all instances.
 */
#include "toolkit/ui/ScreenAutorotation.h"

#include <string>
#include <variant>

#include "engine/platform/Device.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

namespace {

constexpr const char* kPlayerClass = "org/libsdl/app/SDLActivity";
constexpr const char* kCurrentActivity = "mSingleton";
// JNI descriptor of the field's type; it has to name the same class as kPlayerClass.
constexpr const char* kCurrentActivitySignature = "Lorg/libsdl/app/SDLActivity;";
constexpr const char* kSettingsClass = "android/provider/Settings$System";
constexpr const char* kAutoRotateSetting = "accelerometer_rotation";
constexpr std::int32_t kOrientationFullSensor = 10;  // ActivityInfo.SCREEN_ORIENTATION_FULL_SENSOR
constexpr std::int32_t kOrientationLocked = 14;      // ActivityInfo.SCREEN_ORIENTATION_LOCKED

// A value that holds no handle becomes an empty one, which ends the lookup chain below.
engine::AndroidHandle AsHandle(const engine::AndroidValue& value)
{
    const auto* handle = std::get_if<engine::AndroidHandle>(&value);
    return handle ? *handle : engine::AndroidHandle{};
}

}  // namespace

void ScreenAutorotation::OnApplicationFocus(bool focused)
{
    if (!focused || engine::Device::Platform() != engine::RuntimePlatform::Android) return;
    engine::AndroidBridge& android = engine::Device::Android();
    const engine::AndroidHandle player = android.FindClass(kPlayerClass);
    const engine::AndroidHandle activity =
        player ? AsHandle(android.GetStaticObjectField(player, kCurrentActivity, kCurrentActivitySignature))
               : engine::AndroidHandle{};
    const engine::AndroidHandle resolver =
        activity ? AsHandle(android.Call(activity, "getContentResolver", "()Landroid/content/ContentResolver;", {}))
                 : engine::AndroidHandle{};
    const engine::AndroidHandle settings = resolver ? android.FindClass(kSettingsClass) : engine::AndroidHandle{};
    bool allowed = false;
    if (settings) {
        const engine::AndroidValue value =
            android.CallStatic(settings, "getInt", "(Landroid/content/ContentResolver;Ljava/lang/String;)I",
                               {resolver, std::string(kAutoRotateSetting)});
        const auto* number = std::get_if<std::int32_t>(&value);
        // A result that is not a 32-bit integer leaves number null, so it counts as off.
        allowed = number && *number == 1;
    }
    allowed_ = allowed;
    // Needs the activity alone: when the settings cannot be reached, the lock is still requested.
    if (activity)
        android.Call(activity, "setRequestedOrientation", "(I)V",
                     {allowed ? kOrientationFullSensor : kOrientationLocked});
    // Reached on every path past the platform check, so a chain that broke early still releases
    // the handles it got.
    for (engine::AndroidHandle h : {settings, resolver, activity, player})
        if (h) android.Release(h);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::ScreenAutorotation)
