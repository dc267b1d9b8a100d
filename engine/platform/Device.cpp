#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::optional<RuntimePlatform>& PlatformOverride()
{
    static std::optional<RuntimePlatform> p;
    return p;
}
std::string& LanguageOverride()
{
    static std::string s;
    return s;
}

class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override
    {
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::Error("Cannot open {0}: {1}", url, SDL_GetError());
            return false;
        }
        return true;
    }
};

std::shared_ptr<UrlOpener>& Opener()
{
    static std::shared_ptr<UrlOpener> o;
    return o;
}
}  // namespace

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
    }
    return "Unknown";
}

RuntimePlatform Device::Platform()
{
    if (PlatformOverride()) return *PlatformOverride();
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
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
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return code;
}

void Device::SetSystemLanguage(std::string code)
{
    // Lower case like the platform's answer ("--lang FR" means "fr").
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    LanguageOverride() = std::move(code);
}

bool Device::OpenURL(const std::string& url)
{
    auto& o = Opener();
    if (!o) o = std::make_shared<SdlUrlOpener>();
    return o->Open(url);
}

void Device::SetUrlOpener(std::shared_ptr<UrlOpener> opener)
{
    Opener() = std::move(opener);
}

}  // namespace engine
