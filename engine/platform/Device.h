#pragma once
// Device services: the platform the game runs on, the system language, opening a
// web address, the Android bridge and iOS haptics.
//
// Each service sits behind a small interface with a desktop implementation; tests
// and ports install their own (SetUrlOpener, SetPlatform, SetAndroidBridge, SetIosHaptics).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/IosHaptics.h"

namespace engine {

/// The runtime platforms the game knows, as authored content names them.
enum class RuntimePlatform : int {
    LinuxPlayer = 13,
    WindowsPlayer = 2,
    OSXPlayer = 1,
    IPhonePlayer = 8,
    Android = 11,
    // Runs with --editor: the host's editor value in place of its player value.
    OSXEditor = 0,
    WindowsEditor = 7,
    LinuxEditor = 16,
};
const char* ToString(RuntimePlatform p);

/// Content names the platforms as strings ("Android", "IPhonePlayer").
template <class E>
struct EnumNames;
template <>
struct EnumNames<RuntimePlatform> {
    static constexpr std::pair<RuntimePlatform, const char*> values[] = {
        {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
        {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
        {RuntimePlatform::OSXPlayer, "OSXPlayer"},
        {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
        {RuntimePlatform::Android, "Android"},
        {RuntimePlatform::OSXEditor, "OSXEditor"},
        {RuntimePlatform::WindowsEditor, "WindowsEditor"},
        {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    };
};

/// The languages the platform reports, with fixed values content relies on.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};
const char* ToString(SystemLanguage language);

template <>
struct EnumNames<SystemLanguage> {
    static constexpr std::pair<SystemLanguage, const char*> values[] = {
        {SystemLanguage::Afrikaans, "Afrikaans"},
        {SystemLanguage::Arabic, "Arabic"},
        {SystemLanguage::Basque, "Basque"},
        {SystemLanguage::Belarusian, "Belarusian"},
        {SystemLanguage::Bulgarian, "Bulgarian"},
        {SystemLanguage::Catalan, "Catalan"},
        {SystemLanguage::Chinese, "Chinese"},
        {SystemLanguage::Czech, "Czech"},
        {SystemLanguage::Danish, "Danish"},
        {SystemLanguage::Dutch, "Dutch"},
        {SystemLanguage::English, "English"},
        {SystemLanguage::Estonian, "Estonian"},
        {SystemLanguage::Faroese, "Faroese"},
        {SystemLanguage::Finnish, "Finnish"},
        {SystemLanguage::French, "French"},
        {SystemLanguage::German, "German"},
        {SystemLanguage::Greek, "Greek"},
        {SystemLanguage::Hebrew, "Hebrew"},
        {SystemLanguage::Hungarian, "Hungarian"},
        {SystemLanguage::Icelandic, "Icelandic"},
        {SystemLanguage::Indonesian, "Indonesian"},
        {SystemLanguage::Italian, "Italian"},
        {SystemLanguage::Japanese, "Japanese"},
        {SystemLanguage::Korean, "Korean"},
        {SystemLanguage::Latvian, "Latvian"},
        {SystemLanguage::Lithuanian, "Lithuanian"},
        {SystemLanguage::Norwegian, "Norwegian"},
        {SystemLanguage::Polish, "Polish"},
        {SystemLanguage::Portuguese, "Portuguese"},
        {SystemLanguage::Romanian, "Romanian"},
        {SystemLanguage::Russian, "Russian"},
        {SystemLanguage::SerboCroatian, "SerboCroatian"},
        {SystemLanguage::Slovak, "Slovak"},
        {SystemLanguage::Slovenian, "Slovenian"},
        {SystemLanguage::Spanish, "Spanish"},
        {SystemLanguage::Swedish, "Swedish"},
        {SystemLanguage::Thai, "Thai"},
        {SystemLanguage::Turkish, "Turkish"},
        {SystemLanguage::Ukrainian, "Ukrainian"},
        {SystemLanguage::Vietnamese, "Vietnamese"},
        {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
        {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
        {SystemLanguage::Unknown, "Unknown"},
    };
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens `url` with the system (browser or store); false when it could not.
    virtual bool Open(const std::string& url) = 0;
};

/// Records the addresses instead of opening them (tests, headless runs).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class Device {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);  // ports and tests
    static void ResetPlatform();
    /// Running inside the editor (--editor): Platform() answers the host's editor value.
    static void SetEditor(bool editor);
    /// True when Platform() is one of the editor values.
    static bool IsEditor();

    /// The system language as a lower-case ISO 639-1 code ("en", "fr"), from the
    /// preferred locales, replaced by --lang.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string code);
    /// The system language as the enumeration, from the same code and its country.
    static engine::SystemLanguage GetSystemLanguage();
    /// Maps an ISO 639-1 code ("pt", also "zh-TW" or "zh_Hant") and a country or
    /// script ("TW", "Hant") to the enumeration; case does not matter.
    static engine::SystemLanguage LanguageFromCode(const std::string& code, const std::string& region);

    /// Opens an http or https address; anything else is refused with an error.
    static bool OpenURL(const std::string& url);
    /// Installs the opener (nullptr: back to the platform's own).
    static void SetUrlOpener(std::shared_ptr<UrlOpener> opener);

    /// The Android bridge: JNI on Android, a RecordingAndroidBridge elsewhere.
    static AndroidBridge& Android();
    /// Installs the bridge (nullptr: back to the platform's own).
    static void SetAndroidBridge(std::shared_ptr<AndroidBridge> bridge);

    /// iOS haptic feedback; off iOS it does nothing and is not supported.
    static engine::IosHaptics& IosHaptics();
    /// Installs the haptics (nullptr: back to the platform's own).
    static void SetIosHaptics(std::shared_ptr<engine::IosHaptics> haptics);
};

}  // namespace engine
