// Device services: replaceable parts, the language mapping, the web address check,
// the Android bridge fake and the desktop haptics.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingAndroidBridge.h"

namespace engine_test {
namespace {

using engine::Device;
using engine::SystemLanguage;

// Device's parts are shared by the whole process, so the tests here put back what they replace;
// otherwise a later test would run with this one's platform, language or opener.
TEST(DeviceTest, ServicesCanBeReplacedAndRestored)
{
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(engine::Device::Platform(), engine::RuntimePlatform::Android);
    EXPECT_STREQ(engine::ToString(engine::Device::Platform()), "Android");
    engine::Device::ResetPlatform();
    EXPECT_EQ(engine::Device::Platform(), engine::RuntimePlatform::LinuxPlayer);

    engine::Device::SetSystemLanguage("FR");
    EXPECT_EQ(engine::Device::SystemLanguage(), "fr");  // always a lower-case code
    engine::Device::SetSystemLanguage("");
    const std::string system = engine::Device::SystemLanguage();
    EXPECT_FALSE(system.empty());
    for (char ch : system) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << system;

    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Device::SetUrlOpener(opener);
    EXPECT_TRUE(engine::Device::OpenURL("https://example.org/a"));
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.org/a"});
    engine::Device::SetUrlOpener(nullptr);
}

TEST(DeviceTest, EditorModeAnswersTheHostsEditorValue)
{
    // Three levels decide the answer: a platform set by hand wins, then the editor flag, then the
    // host's LinuxPlayer. Both settings have to be undone before the last check can see
    // LinuxPlayer again.
    Device::SetEditor(true);
    EXPECT_EQ(Device::Platform(), engine::RuntimePlatform::LinuxEditor);
    EXPECT_EQ(static_cast<int>(engine::RuntimePlatform::LinuxEditor), 16);
    Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);  // an installed platform wins
    EXPECT_EQ(Device::Platform(), engine::RuntimePlatform::IPhonePlayer);
    Device::ResetPlatform();
    Device::SetEditor(false);
    EXPECT_EQ(Device::Platform(), engine::RuntimePlatform::LinuxPlayer);
}

TEST(DeviceTest, LanguageCodesMapToTheEnumeration)
{
    struct Case {
        const char* code;
        const char* region;
        SystemLanguage expected;
    };
    // The region may come as the second argument or inside the code, after a hyphen or an
    // underscore, and letter case does not matter: "zh_hk" counts like "zh" with "HK". For Chinese
    // a script outranks the region, so "zh-Hant-CN" is traditional although "zh-CN" is simplified,
    // and with neither the answer is simplified. Several codes may share one value, as nb, nn and
    // no do for Norwegian.
    const Case cases[] = {
        {"en", "", SystemLanguage::English},
        {"fr", "FR", SystemLanguage::French},
        {"DE", "", SystemLanguage::German},
        {"pt-BR", "", SystemLanguage::Portuguese},
        {"pt", "BR", SystemLanguage::Portuguese},
        {"zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh-CN", "", SystemLanguage::ChineseSimplified},
        {"zh", "", SystemLanguage::ChineseSimplified},
        {"zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh-TW", "", SystemLanguage::ChineseTraditional},
        {"zh_hk", "", SystemLanguage::ChineseTraditional},
        {"zh", "MO", SystemLanguage::ChineseTraditional},
        {"zh-Hant", "", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", "", SystemLanguage::ChineseTraditional},
        {"zh-Hans", "", SystemLanguage::ChineseSimplified},
        {"nb", "NO", SystemLanguage::Norwegian},
        {"nn", "", SystemLanguage::Norwegian},
        {"no", "", SystemLanguage::Norwegian},
        {"sr", "", SystemLanguage::SerboCroatian},
        {"hr", "HR", SystemLanguage::SerboCroatian},
        {"bs", "", SystemLanguage::SerboCroatian},
        {"he", "", SystemLanguage::Hebrew},
        {"vi", "", SystemLanguage::Vietnamese},
        {"xx", "", SystemLanguage::Unknown},
        {"", "", SystemLanguage::Unknown},
        {"english", "", SystemLanguage::Unknown},  // codes only, not names
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::LanguageFromCode(c.code, c.region), c.expected) << c.code << " " << c.region;
}

TEST(DeviceTest, TheLanguageOverrideReplacesTheSystemsAndKeepsItsFixedValues)
{
    // The override is a single string, so the region that tells the two Chinese values apart has
    // to be taken out of the code itself.
    Device::SetSystemLanguage("zh-TW");
    EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::ChineseTraditional);
    Device::SetSystemLanguage("nb");
    EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::Norwegian);
    Device::SetSystemLanguage("xx");
    EXPECT_EQ(Device::GetSystemLanguage(), SystemLanguage::Unknown);
    Device::SetSystemLanguage("");

    // Content names the values and relies on their numbers.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::SerboCroatian), 31);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    // Unknown is 42 and counting starts at 0, hence 43 entries. The loop requires entry i to hold
    // value i, so a language inserted in the middle, left out or listed out of order fails here,
    // and so does a name that differs from what ToString returns.
    const auto& names = engine::EnumNames<SystemLanguage>::values;
    ASSERT_EQ(std::size(names), 43u);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(names[i].first), i);
        EXPECT_STREQ(engine::ToString(names[i].first), names[i].second);
    }
    EXPECT_STREQ(engine::ToString(SystemLanguage::ChineseTraditional), "ChineseTraditional");
}

TEST(DeviceTest, OnlyHttpAndHttpsAddressesReachTheOpener)
{
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.org/a?b=1", true},
        {"HTTP://x", true},
        {"http://user@host:8080/p", true},
        {"https://[::1]/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"market://details?id=x", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"http:example.org", false},
        {"https://:443/", false},
        {"https://exa mple.org", false},
        {"httpx://example.org", false},
    };
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    Device::SetUrlOpener(opener);
    std::vector<std::string> accepted;
    for (const Case& c : cases) {
        // A new capture for each address, so the error list compared below holds this address's
        // messages alone.
        engine::LogCapture log;
        EXPECT_EQ(Device::OpenURL(c.url), c.accepted) << c.url;
        if (c.accepted) {
            accepted.push_back(c.url);
            EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << c.url;
        } else {
            EXPECT_EQ(log.Texts(engine::LogLevel::Error),
                      std::vector<std::string>{std::string("Refusing to open ") + c.url +
                                               ": only http and https addresses are opened"});
        }
    }
    EXPECT_EQ(opener->opened, accepted);
    Device::SetUrlOpener(nullptr);
}

TEST(DeviceTest, TheRecordingBridgeWritesCallsDownAndAnswersTheScript)
{
    auto bridge = std::make_shared<engine::RecordingAndroidBridge>();
    Device::SetAndroidBridge(bridge);
    engine::AndroidBridge& android = Device::Android();
    EXPECT_EQ(&android, bridge.get());

    // Takes handle #1, so the class found later gets #2; the expected call list depends on this
    // order.
    const engine::AndroidHandle activity = bridge->NewHandle();
    bridge->SetResult("currentActivity", activity);
    // Answers are stored by member name alone, without class or signature. A name with no answer,
    // such as "vibrate" below, yields std::monostate and is written down as void.
    bridge->SetResult("getVersion", std::string("1.2"));
    bridge->SetResult("hasVibrator", true);

    const engine::AndroidHandle player = android.FindClass("com/example/Player");
    EXPECT_TRUE(player);
    EXPECT_EQ(android.FindClass("com/example/Player"), player);  // the same class, the same handle
    const engine::AndroidValue got = android.GetStaticObjectField(player, "currentActivity", "Landroid/app/Activity;");
    EXPECT_EQ(std::get<engine::AndroidHandle>(got), activity);
    EXPECT_EQ(std::get<std::string>(android.CallStatic(player, "getVersion", "()Ljava/lang/String;", {})), "1.2");
    // The six arguments follow the signature: I, J, Z, F, a string and an object. The explicit
    // std::int32_t and std::int64_t choose the variant's alternative, which shows in the record as
    // 5 against 100L. std::get throws if the answer has another type.
    EXPECT_TRUE(
        std::get<bool>(android.Call(activity, "hasVibrator", "(IJZFLjava/lang/String;Ljava/lang/Object;)Z",
                                    {std::int32_t{5}, std::int64_t{100}, false, 1.5f, std::string("hi"), activity})));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(android.Call(activity, "vibrate", "(J)V", {std::int64_t{40}})));
    android.Release(activity);

    // Only calls made through the bridge interface are listed; NewHandle and SetResult leave no
    // entry.
    EXPECT_EQ(bridge->Calls(), (std::vector<std::string>{
                                   "FindClass com/example/Player -> #2",
                                   "FindClass com/example/Player -> #2",
                                   "GetStaticObjectField #2 currentActivity Landroid/app/Activity; -> #1",
                                   "CallStatic #2 getVersion ()Ljava/lang/String; [] -> \"1.2\"",
                                   "Call #1 hasVibrator (IJZFLjava/lang/String;Ljava/lang/Object;)Z "
                                   "[5, 100L, false, 1.5f, \"hi\", #1] -> true",
                                   "Call #1 vibrate (J)V [40L] -> void",
                                   "Release #1",
                               }));
    Device::SetAndroidBridge(nullptr);
    // The desktop default is a fresh recorder.
    EXPECT_NE(dynamic_cast<engine::RecordingAndroidBridge*>(&Device::Android()), nullptr);
    // The local pointer still keeps the old bridge alive, so the new recorder cannot happen to
    // reuse its address.
    EXPECT_NE(&Device::Android(), bridge.get());
}

TEST(DeviceTest, DesktopHapticsAreNotSupportedAndDoNothing)
{
    engine::IosHaptics& haptics = Device::IosHaptics();
    EXPECT_FALSE(haptics.IsSupported());
    // A light impact is triggered after a heavy one was prepared: on the desktop the calls need no
    // matching pairs, and support stays false afterwards.
    haptics.PrepareImpact(engine::HapticImpact::Heavy);
    haptics.TriggerImpact(engine::HapticImpact::Light);
    haptics.PrepareNotification();
    haptics.TriggerNotification(engine::HapticNotification::Error);
    haptics.PrepareSelection();
    haptics.TriggerSelection();
    EXPECT_FALSE(Device::IosHaptics().IsSupported());
}

}  // namespace
}  // namespace engine_test
