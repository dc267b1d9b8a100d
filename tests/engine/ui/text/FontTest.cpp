/*
 * Exercises font loading, metrics and the handling of broken files under two content roots. The
 * metric test runs against the shipped fonts, while the others run in a temporary folder that they
 * fill through Write, so a missing or damaged face is set up on purpose. Failures are read back
 * through an error string or a LogCapture, and the default-face tests then hand the font to
 * TextLayout to show what still gets drawn.
 */
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ShippedFontsTest.h"
#include "engine/core/Log.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextLayout.h"
#include "tests/support/TempContentTest.h"

using namespace engine;

namespace {

using FontShipped = tftest::ShippedFontsTest;
using FontContent = tftest::TempContentTest;

TEST_F(FontShipped, DefaultFacesLoadOnceWithMetricsThatScale)
{
    auto regular = Font::Default();
    auto bold = Font::DefaultBold();
    ASSERT_TRUE(regular->IsValid());
    ASSERT_TRUE(bold->IsValid());
    EXPECT_NE(regular->Id(), bold->Id());
    EXPECT_EQ(Font::Default(), regular);
    EXPECT_EQ(Font::Load("fonts/DejaVuSans.ttf"), regular);  // one cache for both ways in

    EXPECT_GT(regular->Ascent(10), 0);
    EXPECT_LT(regular->Descent(10), 0);
    // Descent is negative, so subtracting it adds the depth below the baseline to the ascent.
    EXPECT_FLOAT_EQ(regular->LineHeight(10), regular->Ascent(10) - regular->Descent(10) + regular->LineGap(10));
    EXPECT_FLOAT_EQ(regular->Advance(U'W', 30), 3 * regular->Advance(U'W', 10));
    EXPECT_GT(bold->Advance(U'a', 10), regular->Advance(U'a', 10));
    EXPECT_LT(regular->Kerning(U'A', U'V', 10), 0);  // the face kerns this pair
    EXPECT_EQ(regular->Kerning(U'o', U'o', 10), 0);
    EXPECT_NE(regular->GlyphIndex(U'ß'), 0);
    EXPECT_EQ(regular->GlyphIndex(0xE000), 0);  // private use: the missing glyph
}

TEST_F(FontContent, LoadRefusesPathsOutsideTheContentFolderAndBadFiles)
{
    Write("fonts/bad.ttf", "this is not a font at all");
    struct Case {
        const char* path;
        const char* error;
    };
    // The second path goes down one folder and up two, so it ends outside the root although it
    // starts inside. The last file exists, written above, so it passes the read and fails only as
    // a font.
    const Case cases[] = {
        {"../x.ttf", "font path \"../x.ttf\" leaves the content folder"},
        {"fonts/../../x.ttf", "font path \"fonts/../../x.ttf\" leaves the content folder"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "font path \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\" leaves the content folder"},
        {"fonts/missing.ttf", "cannot read font file \"fonts/missing.ttf\""},
        {"fonts/bad.ttf", "font file \"fonts/bad.ttf\" is not a TrueType font"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Font::Load(c.path, &error), nullptr) << c.path;
        EXPECT_EQ(error, c.error);
    }
    // With no error string given, the same message goes to the log.
    LogCapture log;
    EXPECT_EQ(Font::Load("../y.ttf"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"font path \"../y.ttf\" leaves the content folder"});
}

TEST_F(FontContent, MissingDefaultFaceLogsOnceAndLaysOutNothing)
{
    LogCapture log;
    auto font = Font::Default();
    auto again = Font::Default();
    // A failed default is still a non-null font; IsValid is what tells it apart.
    ASSERT_TRUE(font);
    EXPECT_EQ(font, again);
    EXPECT_FALSE(font->IsValid());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"cannot load the default font: cannot read font "
                                                                   "file \"fonts/DejaVuSans.ttf\""});

    TextSettings settings;
    settings.font = font;
    TextLayoutResult out;
    TextLayout::Layout("nothing to see", settings, {100, 100}, out);
    EXPECT_TRUE(out.quads.empty());
    EXPECT_EQ(out.preferredWidth, 0);
}

TEST_F(FontContent, ADamagedDefaultFaceIsDrawnWithTheOtherShippedFace)
{
    // Read from the source tree, because the content root is the temporary folder here; binary
    // mode keeps the bytes unchanged.
    std::ifstream in(std::string(TF_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    const std::string bold((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stops the test if the file could not be read, which would leave the string empty.
    ASSERT_GT(bold.size(), 1000u);
    Write("fonts/DejaVuSans-Bold.ttf", bold);
    Write("fonts/DejaVuSans.ttf", bold.substr(0, bold.size() / 2));  // truncated

    LogCapture log;
    auto font = Font::Default();
    ASSERT_TRUE(font->IsValid());
    // The fallback is the same object as the bold default, not a second copy of that face.
    EXPECT_EQ(font, Font::DefaultBold());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    TextSettings settings;
    settings.font = font;
    TextLayoutResult out;
    TextLayout::Layout("still drawn", settings, {100, 100}, out);
    EXPECT_FALSE(out.quads.empty());
}

}  // namespace
