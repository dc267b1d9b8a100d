#pragma once
// Device services: the platform the game runs on, the system language and
// opening a web address.
//
// Each service sits behind a small interface with a desktop implementation; tests
// and ports install their own (SetUrlOpener, SetPlatform).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The runtime platforms the game knows, as authored content names them.
enum class RuntimePlatform : int {
    LinuxPlayer = 13,
    WindowsPlayer = 2,
    OSXPlayer = 1,
    IPhonePlayer = 8,
    Android = 11,
};
const char* ToString(RuntimePlatform p);

/// Content names the platforms as strings ("Android", "IPhonePlayer").
template <class E>
struct EnumNames;
template <>
struct EnumNames<RuntimePlatform> {
    static constexpr std::pair<RuntimePlatform, const char*> values[] = {
        {RuntimePlatform::LinuxPlayer, "LinuxPlayer"}, {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
        {RuntimePlatform::OSXPlayer, "OSXPlayer"},     {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
        {RuntimePlatform::Android, "Android"},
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

    /// The system language as a lower-case ISO 639-1 code ("en", "fr"), from the
    /// preferred locales, replaced by --lang.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string code);

    static bool OpenURL(const std::string& url);
    /// Installs the opener (nullptr: back to the platform's own).
    static void SetUrlOpener(std::shared_ptr<UrlOpener> opener);
};

}  // namespace engine
