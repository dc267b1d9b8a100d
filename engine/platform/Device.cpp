/*
 * Answers questions about the host (platform, language) and gives access to its services (web
 * addresses, Android bridge, haptics) through static Device methods. The state behind them lives
 * in function-local statics, one slot per setting or service, which the setters write and the
 * getters read. An empty slot means the built-in answer: platform and language are worked out on
 * each call, while a service object is created on first use and then kept. An installed value
 * therefore wins from the next call on. No slot is locked, so changing one while another thread
 * uses it is a data race.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/RecordingAndroidBridge.h"

namespace engine {

#if defined(__ANDROID__)
std::shared_ptr<AndroidBridge> MakeJniAndroidBridge();  // android/JniAndroidBridge.cpp
#endif

namespace {
// Empty means no override. An optional is needed because the enumeration has no spare value for
// "none": 0 is already OSXEditor.
std::optional<RuntimePlatform>& PlatformOverride()
{
    static std::optional<RuntimePlatform> p;
    return p;
}
bool& EditorMode()
{
    static bool editor = false;
    return editor;
}
// The empty string stands for "no override", so an empty language cannot be forced.
std::string& LanguageOverride()
{
    static std::string s;
    return s;
}

class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override
    {
        // SDL_OpenURL answers 0 on success. Success means the request was handed to the system,
        // not that a page has loaded.
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::Error("Cannot open {0}: {1}", url, SDL_GetError());
            return false;
        }
        return true;
    }
};

// Null until the first OpenURL, and null again after SetUrlOpener(nullptr). Returning a reference
// to the slot lets callers fill it in place.
std::shared_ptr<UrlOpener>& Opener()
{
    static std::shared_ptr<UrlOpener> o;
    return o;
}
std::shared_ptr<AndroidBridge>& Bridge()
{
    static std::shared_ptr<AndroidBridge> b;
    return b;
}
std::shared_ptr<IosHaptics>& Haptics()
{
    static std::shared_ptr<IosHaptics> h;
    return h;
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a non-ASCII byte can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// True for an http or https address with a host ("https://example.org/x").
bool IsWebAddress(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    // With fewer than two characters left, compare sees a shorter string and reports a difference,
    // so "http:" is refused here. Passing this test also guarantees that colon + 3 is within the
    // string for the substr below.
    if (url.compare(colon + 1, 2, "//") != 0) return false;
    std::string authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    // A bracketed IPv6 host contains colons itself, so it is cut at the bracket and not at the
    // first colon: "[::1]:8080" gives "::1".
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return false;
    for (unsigned char ch : url)
        if (ch <= ' ' || ch == 0x7f) return false;  // no spaces or control characters anywhere
    return true;
}
}  // namespace

// The names must stay equal to those in EnumNames<RuntimePlatform>, which lists them separately.
// The final return covers an integer cast to a value outside the enumeration.
const char* ToString(RuntimePlatform p)
{
    switch (p) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::OSXEditor:
            return "OSXEditor";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::LinuxEditor:
            return "LinuxEditor";
    }
    return "Unknown";
}

// Keep in step with EnumNames<SystemLanguage>. A value outside the enumeration gives the same text
// as SystemLanguage::Unknown.
const char* ToString(SystemLanguage language)
{
    switch (language) {
        case SystemLanguage::Afrikaans:
            return "Afrikaans";
        case SystemLanguage::Arabic:
            return "Arabic";
        case SystemLanguage::Basque:
            return "Basque";
        case SystemLanguage::Belarusian:
            return "Belarusian";
        case SystemLanguage::Bulgarian:
            return "Bulgarian";
        case SystemLanguage::Catalan:
            return "Catalan";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::Czech:
            return "Czech";
        case SystemLanguage::Danish:
            return "Danish";
        case SystemLanguage::Dutch:
            return "Dutch";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Estonian:
            return "Estonian";
        case SystemLanguage::Faroese:
            return "Faroese";
        case SystemLanguage::Finnish:
            return "Finnish";
        case SystemLanguage::French:
            return "French";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Greek:
            return "Greek";
        case SystemLanguage::Hebrew:
            return "Hebrew";
        case SystemLanguage::Hungarian:
            return "Hungarian";
        case SystemLanguage::Icelandic:
            return "Icelandic";
        case SystemLanguage::Indonesian:
            return "Indonesian";
        case SystemLanguage::Italian:
            return "Italian";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Korean:
            return "Korean";
        case SystemLanguage::Latvian:
            return "Latvian";
        case SystemLanguage::Lithuanian:
            return "Lithuanian";
        case SystemLanguage::Norwegian:
            return "Norwegian";
        case SystemLanguage::Polish:
            return "Polish";
        case SystemLanguage::Portuguese:
            return "Portuguese";
        case SystemLanguage::Romanian:
            return "Romanian";
        case SystemLanguage::Russian:
            return "Russian";
        case SystemLanguage::SerboCroatian:
            return "SerboCroatian";
        case SystemLanguage::Slovak:
            return "Slovak";
        case SystemLanguage::Slovenian:
            return "Slovenian";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::Swedish:
            return "Swedish";
        case SystemLanguage::Thai:
            return "Thai";
        case SystemLanguage::Turkish:
            return "Turkish";
        case SystemLanguage::Ukrainian:
            return "Ukrainian";
        case SystemLanguage::Vietnamese:
            return "Vietnamese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

RuntimePlatform Device::Platform()
{
    // The override comes before the editor flag, so after SetPlatform the flag has no effect until
    // ResetPlatform.
    if (PlatformOverride()) return *PlatformOverride();
#if defined(__ANDROID__)
    // The editor flag is not consulted here: there is no Android editor value.
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return EditorMode() ? RuntimePlatform::OSXEditor : RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return EditorMode() ? RuntimePlatform::WindowsEditor : RuntimePlatform::WindowsPlayer;
#else
    return EditorMode() ? RuntimePlatform::LinuxEditor : RuntimePlatform::LinuxPlayer;
#endif
}

void Device::SetEditor(bool editor)
{
    EditorMode() = editor;
}

void Device::SetPlatform(RuntimePlatform platform)
{
    PlatformOverride() = platform;
}
void Device::ResetPlatform()
{
    PlatformOverride().reset();
}

std::string Device::SystemLanguage()
{
    if (!LanguageOverride().empty()) return LanguageOverride();
    // Stays "en" when SDL can't report any locale.
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL lists locales in order of preference and ends the array with an entry whose language
        // is null, so this test also covers an empty list. The text is copied because the free
        // below releases the strings along with the array.
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return code;
}

// An empty code removes the override. A tag with a region is kept whole: "zh-TW" is stored as
// "zh-tw", SystemLanguage returns it like that, and LanguageFromCode splits it later.
void Device::SetSystemLanguage(std::string code)
{
    // Lower case like the platform's answer ("--lang FR" means "fr").
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    LanguageOverride() = std::move(code);
}

engine::SystemLanguage Device::GetSystemLanguage()
{
    // The machine's country is left out when the language is forced, so "zh" gives
    // ChineseSimplified even on a machine set to Taiwan; "zh-tw" asks for the other.
    if (!LanguageOverride().empty()) return LanguageFromCode(LanguageOverride(), "");
    std::string code = "en";
    std::string region;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            code = locales[0].language;
            // SDL leaves country null when the locale names none, and a std::string must not be
            // assigned from null.
            if (locales[0].country) region = locales[0].country;
        }
        SDL_free(locales);
    }
    return LanguageFromCode(code, region);
}

// Splits the code into a language and its subtags, then adds the region to those subtags, so
// ("zh-TW", "") and ("zh", "TW") give the same result. Subtags matter only for Chinese; "pt-BR" is
// simply Portuguese.
engine::SystemLanguage Device::LanguageFromCode(const std::string& code, const std::string& region)
{
    using L = engine::SystemLanguage;
    std::string language = Lower(code);
    std::vector<std::string> subtags;
    if (const auto cut = language.find_first_of("-_"); cut != std::string::npos) {
        std::string rest = language.substr(cut + 1);
        language.erase(cut);
        // Trace for "hant-tw" (size 7): start 0 finds the separator at 4 and adds "hant"; start 5
        // finds none, so min turns npos into 7 and adds "tw"; start becomes 8 and the loop ends.
        // Without the min, end + 1 would wrap to 0 and the loop would never finish. A trailing
        // separator only adds an empty subtag, which matches nothing.
        for (std::size_t start = 0; start <= rest.size();) {
            const auto end = std::min(rest.find_first_of("-_", start), rest.size());
            subtags.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
    }
    if (!region.empty()) subtags.push_back(Lower(region));

    // Chinese is decided before the table because the language alone doesn't settle the script.
    // One matching subtag in any position is enough for Traditional; with none the answer is
    // Simplified, and the plain Chinese value is never returned from here.
    if (language == "zh") {
        for (const std::string& tag : subtags)
            if (tag == "tw" || tag == "hk" || tag == "mo" || tag == "hant") return L::ChineseTraditional;
        return L::ChineseSimplified;
    }
    // Several codes may share a value: "iw" and "in" are the older codes for Hebrew and
    // Indonesian, and "nb", "nn" and "no" are all Norwegian. Keys must be lower case, since the
    // input has been lowered.
    static const std::pair<const char*, L> table[] = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
        {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
        {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
        {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
        {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"nb", L::Norwegian},
        {"nn", L::Norwegian},     {"no", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
        {"ro", L::Romanian},      {"ru", L::Russian},       {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},
        {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
        {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
    };
    // The whole code must match, so "fil" is not taken for "fi" and ends as Unknown.
    for (const auto& [iso, value] : table)
        if (language == iso) return value;
    return L::Unknown;
}

bool Device::OpenURL(const std::string& url)
{
    // The check runs before the opener is chosen, so an installed opener also receives only
    // addresses that passed it.
    if (!IsWebAddress(url)) {
        Log::Error("Refusing to open {0}: only http and https addresses are opened", url);
        return false;
    }
    auto& o = Opener();
    if (!o) o = std::make_shared<SdlUrlOpener>();
    return o->Open(url);
}

void Device::SetUrlOpener(std::shared_ptr<UrlOpener> opener)
{
    Opener() = std::move(opener);
}

// The slot keeps ownership. The reference can dangle once SetAndroidBridge replaces the bridge,
// unless someone else still shares it, so fetch it again instead of storing it.
AndroidBridge& Device::Android()
{
    auto& b = Bridge();
#if defined(__ANDROID__)
    if (!b) b = MakeJniAndroidBridge();
#else
    if (!b) b = std::make_shared<RecordingAndroidBridge>();
#endif
    return *b;
}

void Device::SetAndroidBridge(std::shared_ptr<AndroidBridge> bridge)
{
    Bridge() = std::move(bridge);
}

// The return type needs engine:: because inside Device the plain name means this method. As with
// Android(), the reference is only good while the slot or another owner holds the object.
engine::IosHaptics& Device::IosHaptics()
{
    auto& h = Haptics();
    // This default is used on every platform, so a port with real haptics has to install them
    // through SetIosHaptics.
    if (!h) h = std::make_shared<DesktopIosHaptics>();
    return *h;
}

void Device::SetIosHaptics(std::shared_ptr<engine::IosHaptics> haptics)
{
    Haptics() = std::move(haptics);
}

bool Device::IsEditor()
{
    // Asks Platform() and not the flag, so an override counts: after SetEditor(true) and
    // SetPlatform(Android) this is false.
    const RuntimePlatform p = Platform();
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor;
}

}  // namespace engine
