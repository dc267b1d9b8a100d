/*
 * Checks how text becomes lines, characters and glyph quads inside a rectangle whose y axis points
 * up. The tests adjust the fixture's settings, lay out a string through one helper and read the
 * shared result, which the next layout replaces. Where a test needs a width or a line height it
 * measures one first, so no font measurements are written into the code. The cases cover wrapping,
 * alignment, markup, malformed UTF-8, truncation, canvas scale, and uvs in an atlas that grows
 * during a layout.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ShippedFontsTest.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontAtlas.h"
#include "engine/ui/text/TextLayout.h"

using namespace engine;

namespace {

// The base class constructor runs first, so the content root already points at the shipped fonts
// when the members are built and a test lays out text.
class TextLayoutTest : public tftest::ShippedFontsTest {
protected:
    TextLayoutTest()
    {
        settings.fontSize = 20;
        // The settings hold a pointer to the fixture's atlas, so glyphs rasterised by one layout
        // are there for the next one in the same test.
        settings.atlas = &atlas;
    }
    // Returns the shared out member, which the next call overwrites; copy it to compare two
    // layouts, as the canvas scale test does.
    const TextLayoutResult& Lay(std::string_view text, glm::vec2 size = {1000, 1000})
    {
        TextLayout::Layout(text, settings, size, out);
        return out;
    }
    /// The characters laid out.
    std::u32string Chars() const
    {
        std::u32string s;
        for (const TextChar& c : out.chars) s += c.codePoint;
        return s;
    }
    // The number of quads to expect: each character gets one, except spaces and newlines.
    static int Visible(const std::u32string& s)
    {
        return static_cast<int>(std::count_if(s.begin(), s.end(), [](char32_t c) { return c != ' ' && c != '\n'; }));
    }
    /// The width of `text` on one line.
    float WidthOf(std::string_view text)
    {
        // Uses its own result and a copy of the settings, so measuring disturbs neither out nor
        // the wrap setting under test. With wrapping off, the zero width of the rectangle does not
        // limit the line.
        TextLayoutResult r;
        TextSettings one = settings;
        one.wrap = false;
        TextLayout::Layout(text, one, {0, 1000}, r);
        return r.preferredWidth;
    }

    FontAtlas atlas{256};
    TextSettings settings;
    TextLayoutResult out;
};

TEST_F(TextLayoutTest, WrapsUtf8AtSpacesInANarrowRect)
{
    const char* words[] = {"Größe", "über", "café", "ñandú"};
    float widest = 0;
    for (const char* w : words) widest = std::max(widest, WidthOf(w));
    // One unit of slack lets the widest word fit, while the assertion below makes sure that two
    // neighbouring words never do. Four words must then give four lines.
    const float width = widest + 1;
    for (int i = 0; i + 1 < 4; ++i)  // no two words share a line
        ASSERT_GT(WidthOf(std::string(words[i]) + " " + words[i + 1]), width);

    Lay("Größe über café ñandú", {width, 1000});
    // The spaces at the breaks stay in the character list although they do not count towards the
    // line widths.
    EXPECT_EQ(Chars(), U"Größe über café ñandú");
    ASSERT_EQ(out.LineCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TextLine& line = out.lines[i];
        EXPECT_LE(line.width, width);
        EXPECT_FLOAT_EQ(line.width, WidthOf(words[i])) << i;  // the space it broke at is not counted
        EXPECT_EQ(out.chars[line.firstChar].x, 0);
        if (i > 0) {
            // With y pointing up, each later line has a lower baseline.
            EXPECT_LT(line.baseline, out.lines[i - 1].baseline);
        }
    }
    // 5 + 4 + 4 + 5 letters; counting bytes instead of code points would give more.
    EXPECT_EQ(static_cast<int>(out.quads.size()), 18);                  // one per code point, spaces aside
    for (const TextQuad& q : out.quads) EXPECT_LE(q.max.x, width + 2);  // ink and padding may pass the advance
    // The preferred width is that of the unwrapped text, whatever rectangle was given.
    EXPECT_FLOAT_EQ(out.preferredWidth, WidthOf("Größe über café ñandú"));
    EXPECT_FLOAT_EQ(out.height, out.preferredHeight);
}

TEST_F(TextLayoutTest, BreaksLongWordsAndExplicitNewlines)
{
    // Room for three letters plus half a unit, so rounding cannot push the third one out. Ten
    // letters without a space then split as 3 + 3 + 3 + 1.
    const float width = WidthOf("mmm") + 0.5f;
    Lay("mmmmmmmmmm", {width, 1000});
    ASSERT_EQ(out.LineCount(), 4);  // mmm mmm mmm m
    for (const TextLine& line : out.lines) EXPECT_LE(line.width, width);
    EXPECT_EQ(out.quads.size(), 10u);

    // The lines are "a", an empty one, "b" and another empty one that the final newline opens.
    Lay("a\n\nb\n", {width, 1000});
    EXPECT_EQ(out.LineCount(), 4);
    EXPECT_EQ(out.lines[1].width, 0);
    // An empty line keeps the full line height, so blank lines still take up space.
    EXPECT_EQ(out.lines[1].height, out.lines[0].height);
    EXPECT_EQ(out.quads.size(), 2u);

    settings.wrap = false;
    Lay("abcdefghij two", {width, 1000});
    EXPECT_EQ(out.LineCount(), 1);
    EXPECT_GT(out.lines[0].width, width);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRect)
{
    const glm::vec2 rect{200, 100};
    Lay("Hi", rect);
    const float w = out.lines[0].width, h = out.lines[0].height, ascent = out.lines[0].ascent;
    // How far the ink sits from the line's start and baseline. Both are measured relative to the
    // line, so they hold for the other alignments too.
    const float quadOffset = out.quads[0].min.x - out.lines[0].x, quadTop = out.quads[0].max.y - out.lines[0].baseline;
    struct Case {
        TextAnchor anchor;
        float x, top;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 100},
        {TextAnchor::UpperCenter, (200 - w) / 2, 100},
        {TextAnchor::UpperRight, 200 - w, 100},
        {TextAnchor::MiddleLeft, 0, 50 + h / 2},
        {TextAnchor::MiddleCenter, (200 - w) / 2, 50 + h / 2},
        {TextAnchor::MiddleRight, 200 - w, 50 + h / 2},
        {TextAnchor::LowerLeft, 0, h},
        {TextAnchor::LowerCenter, (200 - w) / 2, h},
        {TextAnchor::LowerRight, 200 - w, h},
    };
    for (const Case& c : cases) {
        settings.alignment = c.anchor;
        Lay("Hi", rect);
        SCOPED_TRACE(static_cast<int>(c.anchor));
        ASSERT_EQ(out.LineCount(), 1);
        EXPECT_FLOAT_EQ(out.lines[0].x, c.x);
        EXPECT_FLOAT_EQ(out.lines[0].baseline, c.top - ascent);
        EXPECT_FLOAT_EQ(out.chars[0].x, c.x);
        EXPECT_FLOAT_EQ(out.quads[0].min.x, c.x + quadOffset);
        EXPECT_FLOAT_EQ(out.quads[0].max.y, c.top - ascent + quadTop);
    }

    // Each line aligns on its own; the block centres as a whole.
    settings.alignment = TextAnchor::MiddleRight;
    Lay("wide line\nx", rect);
    ASSERT_EQ(out.LineCount(), 2);
    EXPECT_FLOAT_EQ(out.lines[0].x + out.lines[0].width, 200);
    EXPECT_FLOAT_EQ(out.lines[1].x + out.lines[1].width, 200);
    // The top of the first line is half the block's height above the centre at 50, so the lines
    // are centred together and not one by one.
    EXPECT_FLOAT_EQ(out.lines[0].baseline + out.lines[0].ascent, 50 + out.height / 2);
}

TEST_F(TextLayoutTest, RichTextTagsApplyOnlyWhenWellFormed)
{
    struct Case {
        const char* text;
        const char32_t* chars;  // laid out
        const char* bold;       // '1' per bold character
        const char* colors;     // per character: w base, r red, h half-transparent green, o orange
    };
    // A malformed or unclosed tag stays in the text as plain characters. In the second case b
    // takes the inner colour, c returns to the outer red and d to the base, giving "rhrw". In the
    // crossed case the bold pair matches first: the 12 characters of "<color=red>x" are bold and
    // the 8 of "</color>" are not.
    const Case cases[] = {
        {"<b>ab</b>c", U"abc", "110", "www"},
        {"<color=red>a<color=#00FF0080>b</color>c</color>d", U"abcd", "0000", "rhrw"},
        {"<color=orange><b>x</b></color>", U"x", "1", "o"},
        {"<size=40>a</size>b", U"ab", "00", "ww"},
        {"<color=#zz>a", U"<color=#zz>a", "000000000000", "wwwwwwwwwwww"},
        {"a<b", U"a<b", "000", "www"},
        {"<b>a", U"<b>a", "0000", "wwww"},
        {"a</b>", U"a</b>", "00000", "wwwww"},
        {"<i>x</i>", U"<i>x</i>", "00000000", "wwwwwwww"},
        {"<b><color=red>x</b></color>", U"<color=red>x</color>", "11111111111100000000", "wwwwwwwwwwwwwwwwwwww"},
        {"<color=#FF0000>a</color", U"<color=#FF0000>a</color", "00000000000000000000000", "wwwwwwwwwwwwwwwwwwwwwww"},
    };
    auto code = [](glm::u8vec4 c) {
        if (c == glm::u8vec4(255, 255, 255, 255)) return 'w';
        if (c == glm::u8vec4(255, 0, 0, 255)) return 'r';
        if (c == glm::u8vec4(0, 255, 0, 128)) return 'h';
        if (c == glm::u8vec4(255, 165, 0, 255)) return 'o';
        // An unexpected colour shows up as a question mark in the comparison.
        return '?';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lay(c.text);
        EXPECT_EQ(Chars(), c.chars);
        std::string bold, colors;
        for (const TextChar& ch : out.chars) {
            bold += ch.bold ? '1' : '0';
            colors += code(ch.color);
        }
        EXPECT_EQ(bold, c.bold);
        EXPECT_EQ(colors, c.colors);
        EXPECT_EQ(static_cast<int>(out.quads.size()), Visible(c.chars));
    }

    // Bold draws another face; size changes the glyph; plain text keeps the markup.
    Lay("<b>a</b>a<size=40>a</size>");
    ASSERT_EQ(out.quads.size(), 3u);
    // Both are an "a" of size 20, so different uvs mean they came from different faces.
    EXPECT_NE(out.quads[0].uv0, out.quads[1].uv0);
    EXPECT_FLOAT_EQ(out.chars[0].advance, Font::DefaultBold()->Advance(U'a', 20));
    EXPECT_FLOAT_EQ(out.chars[2].advance, Font::Default()->Advance(U'a', 40));
    // The tallest size on the line sets its height.
    EXPECT_FLOAT_EQ(out.lines[0].height, Font::Default()->LineHeight(40));
    settings.richText = false;
    Lay("<b>a</b>");
    EXPECT_EQ(Chars(), U"<b>a</b>");
}

TEST_F(TextLayoutTest, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        const char* text;
        const char32_t* chars;
    };
    // Bytes that begin a valid sequence but are cut short become one replacement together, so E2
    // 82 gives one. Bytes that cannot begin one are replaced singly, so ED A0 80 gives three. The
    // first literal is split because "\xFFb" would be read as one longer hex escape.
    const Case cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\x80", U"\uFFFD"},
        {"\xC3", U"\uFFFD"},                                // cut short at the end
        {"\xE2\x82z", U"\uFFFDz"},                          // cut short before an ASCII byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xE2\x82\xAC\xEE\x80\x80", U"\u20AC\uE000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lay(c.text);
        EXPECT_EQ(Chars(), c.chars);
        EXPECT_EQ(static_cast<int>(out.quads.size()), Visible(c.chars));
    }
    // The face has no private-use characters: that one draws its missing glyph.
    EXPECT_EQ(out.chars[1].glyph, 0);
    // The result is still that of the last case, whose second character is U+E000. Its missing
    // glyph must take up space like any other.
    EXPECT_GT(out.chars[1].advance, 0);
}

TEST_F(TextLayoutTest, TruncationDropsTheLinesBelowTheRect)
{
    // This first layout has ample room and serves to measure a line.
    Lay("a\nb\nc");
    const float lineHeight = out.lines[0].height;
    // Two and a half lines of room keep two lines, since a line that fits only in part is dropped.
    // The height counts the lines kept, the preferred height all three.
    Lay("a\nb\nc", {100, lineHeight * 2.5f});
    EXPECT_EQ(out.LineCount(), 2);
    EXPECT_EQ(out.quads.size(), 2u);
    EXPECT_FLOAT_EQ(out.height, lineHeight * 2);
    EXPECT_FLOAT_EQ(out.preferredHeight, lineHeight * 3);
    // A dropped character keeps its entry but has -1 as its line, so code that indexes lines by it
    // must check first.
    EXPECT_EQ(out.chars.back().line, -1);

    // Even the first line is dropped when it does not fit whole.
    Lay("a", {100, lineHeight * 0.5f});
    EXPECT_EQ(out.LineCount(), 0);
    EXPECT_TRUE(out.quads.empty());

    settings.truncate = false;
    settings.lineSpacing = 1.5f;
    Lay("a\nb\nc", {100, lineHeight * 2.5f});
    EXPECT_EQ(out.LineCount(), 3);
    // The first line counts once and the two after it 1.5 times each: 1 + 2 * 1.5 = 4.
    EXPECT_FLOAT_EQ(out.height, lineHeight * 4);
    EXPECT_FLOAT_EQ(out.lines[0].baseline - out.lines[1].baseline, lineHeight * 1.5f);
}

TEST_F(TextLayoutTest, CanvasScaleChangesTheGlyphPixelsNotTheLayout)
{
    const std::string text = "Scale me, wrapping at the same words";
    Lay(text, {150, 1000});
    const TextLayoutResult atOne = out;
    // Taken now because the second layout may grow the atlas, and the uvs of the first one are
    // fractions of this size.
    const float coarseSize = static_cast<float>(atlas.Size());
    float coarse = 0;
    // Sums the glyph widths in texels, as a uv width times the atlas size is a pixel count.
    for (const TextQuad& q : atOne.quads) coarse += (q.uv1.x - q.uv0.x) * coarseSize;
    settings.pixelsPerUnit = 2.7f;
    Lay(text, {150, 1000});
    ASSERT_EQ(out.LineCount(), atOne.LineCount());
    ASSERT_EQ(out.quads.size(), atOne.quads.size());
    // Positions are in layout units, so the scale must not move them; otherwise text could wrap
    // differently at another resolution.
    for (std::size_t i = 0; i < out.chars.size(); ++i) EXPECT_FLOAT_EQ(out.chars[i].x, atOne.chars[i].x);
    float texels = 0;
    for (std::size_t i = 0; i < out.quads.size(); ++i) {
        // The same box, to within the rounding and the padding pixel of each raster.
        EXPECT_NEAR(out.quads[i].min.x, atOne.quads[i].min.x, 2.0f);
        EXPECT_NEAR(out.quads[i].max.y, atOne.quads[i].max.y, 2.0f);
        texels += (out.quads[i].uv1.x - out.quads[i].uv0.x) * static_cast<float>(atlas.Size());
    }
    // The scale is 2.7, but padding does not grow with it, so the check asks for no more than
    // twice the texels.
    EXPECT_GT(texels, coarse * 2);  // 54 px glyphs against 20 px ones
}

TEST_F(TextLayoutTest, QuadsMadeWhileTheAtlasGrowsPointAtTheirGlyphs)
{
    // Small enough to grow during the layout, so uvs worked out for the first glyphs no longer fit
    // once later ones are added. The finished quads must all match the final size.
    FontAtlas small(64);
    settings.atlas = &small;
    settings.fontSize = 24;
    Lay("The quick brown fox jumps over the lazy dog; THE QUICK BROWN FOX 0123456789");
    ASSERT_GT(small.Size(), 64);
    EXPECT_EQ(out.atlasGeneration, small.Generation());
    const Font& font = *Font::Default();
    // Moves on only for characters other than spaces, which keeps it in step with the quads.
    int q = 0;
    for (const TextChar& c : out.chars) {
        if (c.codePoint == ' ') continue;
        const AtlasGlyph* g = small.Glyph(font, c.glyph, 24);
        ASSERT_TRUE(g);
        glm::vec2 uv0, uv1;
        small.GlyphUv(*g, uv0, uv1);
        EXPECT_EQ(out.quads[q].uv0, uv0) << q;
        EXPECT_EQ(out.quads[q].uv1, uv1) << q;
        ++q;
    }
}

}  // namespace
