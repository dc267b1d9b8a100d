/*
 * Checks how a LocalizationManager chooses its current locale, looks up and formats texts in it,
 * and tells its listeners about a change. Locales are built in memory from small key tables,
 * wrapped in a LocalesList and handed to a manager component by the fixture, which also counts the
 * OnLangChanged firings. Tests then call the manager directly or go through LocalizedText, which
 * writes its translation into the TextWrapper on the same object. Expected log lines are compared
 * word for word. The device language is static state shared between tests, and destroyed objects
 * are torn down by the next Step, so the order of those calls matters.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/render/NullDevice.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalesList.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "toolkit/localization/LocalizedText.h"
#include "toolkit/localization/TextWrapper.h"

using engine::LogLevel;
using engine::SystemLanguage;
using Varn::Toolkit::Localization::LocaleDef;
using Varn::Toolkit::Localization::LocalesList;
using Varn::Toolkit::Localization::LocalizationManager;
using Varn::Toolkit::Localization::LocalizationUtils;
using Varn::Toolkit::Localization::LocalizedText;
using Varn::Toolkit::Localization::TextWrapper;

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// Without `texts` the locale has no keys, which is enough where a test only checks which locale
// gets chosen.
std::shared_ptr<LocaleDef> Locale(SystemLanguage language, std::string code, const Texts& texts = {})
{
    auto locale = std::make_shared<LocaleDef>();
    locale->language = language;
    locale->languageCode = std::move(code);
    for (const auto& [key, text] : texts) locale->keys.Add(key, text);
    return locale;
}

// Both tables hold the same keys with different texts, so the text that comes back shows which
// locale was used.
const Texts kEnglish = {{"ui.retry", "RETRY"}, {"ui.close", "CLOSE"}, {"ui.level", "LEVEL {0}"}};
const Texts kFrench = {{"ui.retry", "RÉESSAYER"}, {"ui.close", "FERMER"}, {"ui.level", "NIVEAU {0}"}};

class LocalizationTest : public ::testing::Test {
protected:
    // Runs after each test, even one that stopped at a failed assertion, so a device language set
    // there does not carry over into the next.
    ~LocalizationTest() override { engine::Device::SetSystemLanguage(""); }

    /// A manager over `locales`, its fields set before its creation hooks run.
    LocalizationManager* MakeManager(std::vector<std::shared_ptr<LocaleDef>> locales, bool autoSetLang = false)
    {
        auto list = std::make_shared<LocalesList>();
        // The path follows from the code: "EN" is listed as "locales/EN.json".
        for (auto& l : locales) list->locales.emplace_back(l, "locales/" + l->languageCode + ".json");
        engine::Object* o = app.GetScene().CreateObject("Localization");
        // An inactive object holds back the creation hooks until SetActive(true). On an active one
        // they would run inside AddComponent, before localesList and autoSetLang are filled in.
        o->SetActive(false);
        auto* m = o->AddComponent<LocalizationManager>();
        m->localesList = engine::AssetRef<LocalesList>(list, "locales/Locales.json");
        m->autoSetLang = autoSetLang;
        o->SetActive(true);
        // Subscribed after activation, so a language chosen during creation by autoSetLang is not
        // counted.
        m->OnLangChanged.Add([this] { ++changes; });
        return m;
    }

    engine::Application app;
    // Shared by the managers a test makes, so a test that measures several calls sets it back to 0
    // before each.
    int changes = 0;
};

}  // namespace

// The empty key is decided before the locale is looked at: it gives "" even with a null locale. A
// non-empty key gives "#####" without a locale, and its own name between # signs when the locale
// lacks it.
TEST(LocalizationUtils, LocalizeMarksWhatIsMissing)
{
    const auto french = Locale(SystemLanguage::French, "FR", kFrench);
    struct Case {
        const LocaleDef* locale;
        std::string key, expected;
    };
    const Case cases[] = {
        {nullptr, "", ""},
        {french.get(), "", ""},
        {nullptr, "ui.retry", "#####"},
        {french.get(), "ui.retry", "RÉESSAYER"},
        {french.get(), "ui.missing", "#ui.missing#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationUtils::Localize(c.locale, c.key), c.expected)
            << "key \"" << c.key << "\", locale " << (c.locale ? c.locale->languageCode : "none");
}

TEST_F(LocalizationTest, SetLanguagePicksTheFirstMatchOrTheDefault)
{
    struct Case {
        const char* device;
        std::vector<std::pair<SystemLanguage, std::string>> locales;
        SystemLanguage requested;
        std::string expectedCode;
        std::vector<std::string> info;
    };
    // In the first case French is requested but only English is listed, so English is used and one
    // Info line reports it. In the second, FR and FR2 are both French and the earlier entry wins
    // without a log line.
    const Case cases[] = {
        {"fr",
         {{SystemLanguage::English, "EN"}},
         SystemLanguage::French,
         "EN",
         {"No specific locale found for languageFrench. Using default : English"}},
        {"en",
         {{SystemLanguage::English, "EN"}, {SystemLanguage::French, "FR"}, {SystemLanguage::French, "FR2"}},
         SystemLanguage::French,
         "FR",
         {}},
        // Unknown stands for the device's language, also in the fallback line.
        {"de", {{SystemLanguage::English, "EN"}, {SystemLanguage::German, "DE"}}, SystemLanguage::Unknown, "DE", {}},
        {"de",
         {{SystemLanguage::English, "EN"}, {SystemLanguage::French, "FR"}},
         SystemLanguage::Unknown,
         "EN",
         {"No specific locale found for languageGerman. Using default : English"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedCode + " for device " + c.device);
        engine::Device::SetSystemLanguage(c.device);
        std::vector<std::shared_ptr<LocaleDef>> locales;
        for (const auto& [language, code] : c.locales) locales.push_back(Locale(language, code));
        LocalizationManager* m = MakeManager(locales);
        changes = 0;
        // Captured only from here on, so lines logged while the manager was created do not count.
        engine::LogCapture log;
        m->SetLanguage(c.requested);
        ASSERT_NE(m->CurrentLocale(), nullptr);
        EXPECT_EQ(m->CurrentLocale()->languageCode, c.expectedCode);
        EXPECT_EQ(log.Texts(LogLevel::Info), c.info);
        // Falling back to the default fires the event once, just like an exact match.
        EXPECT_EQ(changes, 1);
        engine::Destroy(&m->GetObject());
        // Finishes the teardown, so the next case does not start with the previous manager still
        // in the scene.
        app.Step(1.0 / 60);
    }
}

// An empty list and a null list reference must behave alike: an error is logged, the current
// locale becomes null and listeners are not told.
TEST_F(LocalizationTest, SetLanguageWithoutLocalesClearsTheLocaleAndFiresNothing)
{
    LocalizationManager* m = MakeManager({Locale(SystemLanguage::English, "EN", kEnglish)});
    // A locale must be current first, otherwise finding null after the first pass would prove
    // nothing.
    m->SetLanguage(SystemLanguage::English);
    ASSERT_NE(m->CurrentLocale(), nullptr);

    const auto empty = std::make_shared<LocalesList>();
    for (auto list : {engine::AssetRef<LocalesList>(empty, "locales/Empty.json"), engine::AssetRef<LocalesList>()}) {
        m->localesList = list;
        changes = 0;
        engine::LogCapture log;
        m->SetLanguage(SystemLanguage::English);
        EXPECT_EQ(m->CurrentLocale(), nullptr);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"No locale defined"});
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(m->Localize("ui.retry"), "#####");
    }
}

TEST_F(LocalizationTest, CreationSetsTheDeviceLanguageOnlyWithAutoSetLang)
{
    // Must come before MakeManager, because with autoSetLang the device language is read during
    // creation.
    engine::Device::SetSystemLanguage("fr");
    const auto english = Locale(SystemLanguage::English, "EN", kEnglish);
    const auto french = Locale(SystemLanguage::French, "FR", kFrench);

    LocalizationManager* automatic = MakeManager({english, french}, true);
    EXPECT_EQ(automatic->CurrentLocale(), french.get());
    EXPECT_EQ(automatic->Localize("ui.retry"), "RÉESSAYER");
    // The first manager is gone before the second is made, so the two never share the scene.
    engine::Destroy(&automatic->GetObject());
    app.Step(1.0 / 60);

    LocalizationManager* manual = MakeManager({english, french}, false);
    EXPECT_EQ(manual->CurrentLocale(), nullptr);
    EXPECT_EQ(manual->Localize("ui.retry"), "#####");
}

TEST_F(LocalizationTest, LocalizeFormatSubstitutesOrWarnsAndKeepsTheText)
{
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
        // True when the text can be filled from the arguments, so that no warning is expected.
        bool fits;
    };
    // Surplus arguments are ignored, and doubled braces stand for literal ones: "{{0}} {0}" with
    // "7" gives "{0} 7". An index without an argument or a malformed placeholder returns the whole
    // text unchanged, with one warning.
    const Case cases[] = {
        {"LEVEL {0}", {"3"}, "LEVEL 3", true},  {"{1} / {0}", {"a", "b"}, "b / a", true},
        {"x{0}", {"2", "unused"}, "x2", true},  {"{{0}} {0}", {"7"}, "{0} 7", true},
        {"NEW BEST!", {}, "NEW BEST!", true},   {"LEVEL {1}", {"3"}, "LEVEL {1}", false},
        {"LEVEL {0}", {}, "LEVEL {0}", false},  {"LEVEL {0", {"3"}, "LEVEL {0", false},
        {"LEVEL 0}", {"3"}, "LEVEL 0}", false}, {"LEVEL {a}", {"3"}, "LEVEL {a}", false},
        {"LEVEL {}", {"3"}, "LEVEL {}", false}, {"LEVEL {-1}", {"3"}, "LEVEL {-1}", false},
    };
    const auto locale = std::make_shared<LocaleDef>();
    LocalizationManager* m = MakeManager({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same locale serves all cases, so the previous "ui.level" has to go before the next
        // is added.
        locale->keys.Clear();
        locale->keys.Add("ui.level", c.text);
        m->TestLocale(locale);
        engine::LogCapture log;
        EXPECT_EQ(m->LocalizeFormat("ui.level", c.args), c.expected);
        EXPECT_EQ(log.Texts(LogLevel::Warning),
                  c.fits ? std::vector<std::string>{}
                         : std::vector<std::string>{"Locale key ui.level does not match the required format"});
    }
    // The locale is still current, and its keys are edited in place without another TestLocale
    // call: the lookup reads them live.
    locale->keys.Clear();
    locale->keys.Add("ui.level", "LEVEL {0} ({1}%)");
    // Arguments may also be passed as plain numbers: 12 and 0.5f are written as "12" and "0.5",
    // and the percent sign is ordinary text.
    EXPECT_EQ(m->LocalizeFormat("ui.level", 12, 0.5f), "LEVEL 12 (0.5%)");
}

TEST_F(LocalizationTest, TestLocaleMakesAnyLocaleCurrent)
{
    const auto english = Locale(SystemLanguage::English, "EN", kEnglish);
    LocalizationManager* m = MakeManager({english});
    const auto outside = Locale(SystemLanguage::Japanese, "JA", {{"ui.retry", "リトライ"}});

    // No manager is passed in, yet the call reaches the one in the scene, although this locale is
    // not in its list.
    outside->Test();
    EXPECT_EQ(m->CurrentLocale(), outside.get());
    EXPECT_EQ(changes, 1);

    m->TestLocale(english);
    EXPECT_EQ(m->Localize("ui.retry"), "RETRY");
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalizationTest, LocalizedTextFollowsTheLanguageUntilDestroyed)
{
    const auto english = Locale(SystemLanguage::English, "EN", kEnglish);
    const auto french = Locale(SystemLanguage::French, "FR", kFrench);
    LocalizationManager* m = MakeManager({english, french});
    m->SetLanguage(SystemLanguage::English);

    engine::Object* label = app.GetScene().CreateObject("Label");
    auto* wrapper = label->AddComponent<TextWrapper>();
    auto* localized = label->AddComponent<LocalizedText>();
    localized->key = "ui.retry";
    app.Step(1.0 / 60);  // Start: first translation, then the subscription
    EXPECT_EQ(wrapper->text(), "RETRY");

    m->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(wrapper->text(), "RÉESSAYER");
    localized->ChangeKey("ui.close");
    EXPECT_EQ(wrapper->text(), "FERMER");
    localized->ChangeKey("ui.nothing");
    EXPECT_EQ(wrapper->text(), "#ui.nothing#");
    localized->ChangeKey("");
    EXPECT_EQ(wrapper->text(), "");

    // Back to a translated key, because an empty one gives "" in every language and would hide a
    // late update.
    localized->ChangeKey("ui.close");
    engine::Destroy(localized);
    // A label that still listened would now read "CLOSE".
    m->SetLanguage(SystemLanguage::English);  // same frame: destroyed, not yet torn down
    EXPECT_EQ(wrapper->text(), "FERMER");
    app.Step(1.0 / 60);
    m->SetLanguage(SystemLanguage::French);
    m->SetLanguage(SystemLanguage::English);
    EXPECT_EQ(wrapper->text(), "FERMER");
    EXPECT_EQ(m->OnLangChanged.Count(), 1u);  // only the fixture's counter is left
}

// With no manager in the scene the label shows the same marker as a manager without a current
// locale.
TEST_F(LocalizationTest, LocalizedTextWithoutManagerShowsNoLocale)
{
    engine::Object* label = app.GetScene().CreateObject("Label");
    auto* wrapper = label->AddComponent<TextWrapper>();
    label->AddComponent<LocalizedText>()->key = "ui.retry";
    app.Step(1.0 / 60);
    EXPECT_EQ(wrapper->text(), "#####");
}

TEST_F(LocalizationTest, DrawDebugDrawsItsRowInADebugPanel)
{
    LocalizationManager* m = MakeManager({Locale(SystemLanguage::English, "EN"), Locale(SystemLanguage::French, "FR")});
    m->SetLanguage(SystemLanguage::French);
    int runs = 0;
    // Declared after `runs` and `m`, which its callback captures by reference, so the subscription
    // ends before they do.
    engine::Subscription panel = engine::DebugOverlay::AddPanel("Localization", [&] {
        ++runs;
        m->DrawDebug();
    });
    engine::DebugOverlay overlay;
    overlay.SetVisible(true);
    engine::NullDevice device;
    for (int frame = 0; frame < 2; ++frame) {  // a second frame after a balanced first one
        device.BeginFrame(engine::FrameSetup{});
        overlay.DrawLayer(device, glm::ivec4(0, 0, 540, 960));
        device.EndFrame();
        EXPECT_FALSE(device.Calls().empty());
    }
    // The panel's callback ran once for each DrawLayer call.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(m->CurrentLocale()->languageCode, "FR");  // drawing presses nothing
}
