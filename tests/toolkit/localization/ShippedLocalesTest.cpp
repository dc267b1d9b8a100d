// The locales the game ships: every language has every key, with the same
// placeholders as English, and every character can be drawn by both shipped faces.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextLayout.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalesList.h"

using engine::SystemLanguage;
using Varn::Toolkit::Localization::LocaleDef;
using Varn::Toolkit::Localization::LocalesList;

namespace {

// Loads the real locale list from the source tree and turns each content error into a test
// failure. Those failures do not stop the test body, so each test checks `list` before using it.
class ShippedLocalesTest : public ::testing::Test {
protected:
    // The old root is saved in the initializer list, before the body replaces it.
    ShippedLocalesTest() : previousRoot_(engine::Assets::ContentRoot())
    {
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        std::vector<engine::ContentError> errors;
        list = engine::Assets::Load<LocalesList>("locales/Locales.json", &errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    }
    ~ShippedLocalesTest() override
    {
        // Drops the assets loaded from this root before the old one returns, so later tests do not
        // get them from the cache.
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(previousRoot_);
    }

    // Sorted, so that two locales may list the same keys in a different order and still compare
    // equal.
    static std::vector<std::string> SortedKeys(const LocaleDef& locale)
    {
        std::vector<std::string> keys;
        for (const auto& [key, text] : locale.keys) keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    /// The "{N}" placeholders of a text, in order.
    static std::multiset<std::string> Placeholders(const std::string& text)
    {
        // A multiset ignores order but keeps repeats: "{1} / {0}" matches "{0} / {1}", while "{0}
        // {0}" does not match "{0}".
        std::multiset<std::string> found;
        // For "LEVEL {0}" the braces are at 6 and 8, so substr(6, 3) yields "{0}". An opening
        // brace without a closing one after it adds nothing.
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            const std::size_t close = text.find('}', open);
            if (close != std::string::npos) found.insert(text.substr(open, close - open + 1));
        }
        return found;
    }

    std::shared_ptr<const LocalesList> list;

private:
    std::string previousRoot_;
};

}  // namespace

TEST_F(ShippedLocalesTest, EnglishFirstThenOneLocalePerLanguage)
{
    ASSERT_NE(list, nullptr);
    std::vector<SystemLanguage> languages;
    std::set<std::string> codes;
    for (const auto& locale : list->locales) {
        // Fatal, because the reference is dereferenced on the next lines.
        ASSERT_TRUE(locale);
        languages.push_back(locale->language);
        // insert reports false in `second` when the code is already there, so a repeated language
        // code fails here.
        EXPECT_TRUE(codes.insert(locale->languageCode).second) << locale->languageCode;
    }
    const std::vector<SystemLanguage> expected = {SystemLanguage::English,    SystemLanguage::French,
                                                  SystemLanguage::German,     SystemLanguage::Spanish,
                                                  SystemLanguage::Portuguese, SystemLanguage::Italian};
    // Order counts too: the other tests take the first entry as the English reference.
    EXPECT_EQ(languages, expected);

    // The keys the game's screens ask for.
    const char* used[] = {"ui.title",          "ui.tap_to_play", "ui.level",          "ui.best",     "ui.score",
                          "ui.combo",          "ui.settings",    "ui.vibration",      "ui.sound",    "ui.privacy",
                          "ui.version",        "ui.close",       "ui.game_over",      "ui.revive",   "ui.revive_hint",
                          "ui.no_thanks",      "ui.retry",       "ui.level_complete", "ui.new_best", "ui.continue",
                          "ui.multiply_coins", "ui.watch_video"};
    // Only English is checked against this list. The test below compares the other locales' keys
    // with English, which extends the check to them.
    for (const char* key : used) EXPECT_TRUE(list->locales.front()->keys.ContainsKey(key)) << key;
}

TEST_F(ShippedLocalesTest, EveryLocaleHasTheKeysAndPlaceholdersOfEnglish)
{
    ASSERT_TRUE(list && !list->locales.empty());
    const LocaleDef& english = *list->locales.front();
    for (const auto& locale : list->locales) {
        SCOPED_TRACE(locale.Path());
        EXPECT_EQ(SortedKeys(*locale), SortedKeys(english));
        for (const auto& [key, text] : locale->keys) {
            EXPECT_FALSE(text.empty()) << key;
            // A key that English lacks has already failed the key comparison above, so it is just
            // skipped here.
            if (const std::string* source = english.keys.Find(key)) {
                EXPECT_EQ(Placeholders(text), Placeholders(*source)) << key << ": " << text;
            }
        }
    }
}

TEST_F(ShippedLocalesTest, EveryCharacterHasAGlyphInBothFaces)
{
    ASSERT_TRUE(list && !list->locales.empty());
    const auto regular = engine::Font::Default();
    const auto bold = engine::Font::DefaultBold();
    ASSERT_TRUE(regular->IsValid() && bold->IsValid());
    for (const auto& locale : list->locales) {
        for (const auto& [key, text] : locale->keys) {
            // The loop has no step of its own: DecodeUtf8 moves `pos` past the bytes it read, two
            // for "é".
            for (std::size_t pos = 0; pos < text.size();) {
                const char32_t c = engine::TextLayout::DecodeUtf8(text, pos);
                // U+FFFD is the Unicode replacement character, here taken as the sign of bytes
                // that could not be decoded. A text that really contained it would fail as well.
                EXPECT_NE(c, U'\uFFFD') << locale.Path() << " " << key << ": invalid UTF-8";
                // The message gives the code point in hex, "é" as U+e9, and names one face: the
                // regular one if it lacks the glyph, even when the bold one lacks it too.
                EXPECT_TRUE(regular->HasGlyph(c) && bold->HasGlyph(c))
                    << locale.Path() << " " << key << ": U+" << std::hex << static_cast<unsigned>(c)
                    << " is missing from " << (regular->HasGlyph(c) ? bold->Path() : regular->Path());
            }
        }
    }
}
