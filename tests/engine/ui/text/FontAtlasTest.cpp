/*
 * Exercises the glyph cache behind text drawing: glyphs are rasterised into one shared square
 * texture and looked up again by face, glyph index and pixel size. The tests ask for glyphs, then
 * read the texture back through the uv rectangles the atlas reports, so placement and pixels are
 * checked together. Small starting and largest sizes force the atlas to grow, to drop glyphs or to
 * repack within few requests. A change of Generation marks growth or a repack, while the texture's
 * Version follows its pixels. The last test checks the rounding that keeps the number of raster
 * sizes low.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ShippedFontsTest.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontAtlas.h"

using namespace engine;

namespace {

using FontAtlasTest = tftest::ShippedFontsTest;

/// The RGBA texels under a glyph's uv rectangle, row by row.
std::vector<std::uint8_t> TexelsAt(const FontAtlas& atlas, const AtlasGlyph& g)
{
    // The uv rectangle is turned back into whole texels. Rounding, not truncation, absorbs float
    // error: 0.25 of a 128 texel width is column 32 even if the product comes out slightly less.
    // uv1 holds the smaller v, so the rows start from uv1.y and end before uv0.y.
    glm::vec2 uv0, uv1;
    atlas.GlyphUv(g, uv0, uv1);
    const auto& t = *atlas.Texture();
    const int x0 = static_cast<int>(std::lround(uv0.x * t.width)), x1 = static_cast<int>(std::lround(uv1.x * t.width));
    const int y0 = static_cast<int>(std::lround(uv1.y * t.height)),
              y1 = static_cast<int>(std::lround(uv0.y * t.height));
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 4; ++k) out.push_back(t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4 + k]);
    return out;
}

std::uint8_t AlphaAtUv(const FontAtlas& atlas, glm::vec2 uv)
{
    const auto& t = *atlas.Texture();
    // Truncation picks the texel that contains the point, without filtering. The uv must stay
    // below 1 on both axes to remain inside the texture.
    const int x = static_cast<int>(uv.x * t.width), y = static_cast<int>(uv.y * t.height);
    return t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3];
}

TEST_F(FontAtlasTest, GlyphIsWhiteCoverageWithClearPaddingAndCachedAfter)
{
    FontAtlas atlas(128);
    const Font& font = *Font::Default();
    const AtlasGlyph* g = atlas.Glyph(font, font.GlyphIndex(U'O'), 24);
    ASSERT_TRUE(g);
    // With the outermost texels expected clear, a width above 2 is needed for any ink to lie
    // between them.
    ASSERT_GT(g->width, 2);
    const std::uint64_t version = atlas.Texture()->Version();
    EXPECT_EQ(atlas.Glyph(font, font.GlyphIndex(U'O'), 24), g);
    EXPECT_EQ(atlas.Texture()->Version(), version);  // a hit changes nothing
    // Another pixel size or another face is a separate entry, even for the same letter.
    EXPECT_NE(atlas.Glyph(font, font.GlyphIndex(U'O'), 25), g);
    EXPECT_NE(atlas.Glyph(*Font::DefaultBold(), Font::DefaultBold()->GlyphIndex(U'O'), 24), g);

    const std::vector<std::uint8_t> texels = TexelsAt(atlas, *g);
    int covered = 0;
    for (int y = 0; y < g->height; ++y)
        for (int x = 0; x < g->width; ++x) {
            const std::uint8_t* p = &texels[(static_cast<std::size_t>(y) * g->width + x) * 4];
            // The AND is 255 only if all three colour bytes are 255. Clear texels must be white
            // too, so that filtering at an edge blends alpha without darkening the colour.
            EXPECT_EQ(p[0] & p[1] & p[2], 255);
            const bool border = x == 0 || y == 0 || x == g->width - 1 || y == g->height - 1;
            if (border) {
                // The clear border keeps linear filtering at the glyph's edge from picking up a
                // neighbour's ink.
                EXPECT_EQ(p[3], 0) << x << "," << y;
            }
            covered += p[3] == 255;
        }
    EXPECT_GT(covered, 10);

    // A space has no ink but still yields an entry, of width 0; null is kept for a glyph that
    // could not be placed.
    const AtlasGlyph* space = atlas.Glyph(font, font.GlyphIndex(U' '), 24);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 0);

    const glm::vec2 white = atlas.WhiteUv();
    const float texel = 1.0f / static_cast<float>(atlas.Size());
    // Half a texel away from the white point the alpha must still be full, so solid shapes drawn
    // from it do not fade.
    for (glm::vec2 d : {glm::vec2(0), glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
        EXPECT_EQ(AlphaAtUv(atlas, white + d * texel), 255);
}

TEST_F(FontAtlasTest, GrowingKeepsThePixelsUnderEveryGlyphsUv)
{
    FontAtlas atlas(64);
    const Font& font = *Font::Default();
    const std::uint64_t textureId = atlas.Texture()->Id();
    const AtlasGlyph* a = atlas.Glyph(font, font.GlyphIndex(U'A'), 20);
    const AtlasGlyph* g = atlas.Glyph(font, font.GlyphIndex(U'g'), 20);
    ASSERT_TRUE(a && g);
    // Copies of the pixels, since growing rewrites the texture that TexelsAt reads.
    const std::vector<std::uint8_t> aBefore = TexelsAt(atlas, *a), gBefore = TexelsAt(atlas, *g);
    const std::uint64_t generation = atlas.Generation(), version = atlas.Texture()->Version();

    // Stops as soon as the size reaches 256, so the number of letters needed does not matter.
    for (char32_t c = U'B'; c <= U'z' && atlas.Size() < 256; ++c)
        ASSERT_TRUE(atlas.Glyph(font, font.GlyphIndex(c), 20));
    ASSERT_GE(atlas.Size(), 256);  // grew twice at least

    // The entry keeps its address through growth, but its normalised uv does not stay valid:
    // TexelsAt asks for it afresh, and the changed Generation tells holders of old uvs to do the
    // same.
    EXPECT_EQ(atlas.Glyph(font, font.GlyphIndex(U'A'), 20), a);
    EXPECT_EQ(TexelsAt(atlas, *a), aBefore);
    EXPECT_EQ(TexelsAt(atlas, *g), gBefore);
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_GT(atlas.Texture()->Version(), version);
    // The texture object keeps its identity while its size changes; the higher Version shows that
    // its contents did.
    EXPECT_EQ(atlas.Texture()->Id(), textureId);
    EXPECT_EQ(atlas.Texture()->width, atlas.Size());
    EXPECT_EQ(AlphaAtUv(atlas, atlas.WhiteUv()), 255);
}

TEST_F(FontAtlasTest, FullAtItsLargestSizeDropsGlyphsWithOneWarning)
{
    // Starts at 64 and may grow to 128 at most, too little for 26 letters at 60 pixels. Each null
    // result adds one to dropped, yet a single warning is expected for the whole run.
    FontAtlas atlas(64, 128);
    const Font& font = *Font::Default();
    LogCapture log;
    int dropped = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c) dropped += atlas.Glyph(font, font.GlyphIndex(c), 60) == nullptr;
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(atlas.Size(), 128);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"font atlas is full at 128x128 pixels: glyphs that do not fit are not drawn"});
}

TEST_F(FontAtlasTest, FullDropsGlyphsNotAskedForLatelyBeforeGrowing)
{
    // Text whose scale is animated asks for a new size every frame; once the atlas is
    // full, only the glyphs asked for lately stay, in the same texture.
    struct TimeReset {
        // A failed ASSERT returns from the test at once; the destructor resets the clock on that
        // path as well.
        ~TimeReset() { Time::Reset(); }
    } reset;
    Time::Reset();
    FontAtlas atlas(256, 4096);
    const Font& font = *Font::Default();
    const AtlasGlyph* shown = nullptr;
    std::uint64_t generation = atlas.Generation();
    int repacks = 0;
    for (int burst = 0; burst < 52; ++burst) {
        // A letter popping in: 20 frames through sizes 16 to 35, then 150 frames still.
        for (int frame = 0; frame < 170; ++frame) {
            // Each pass is a new frame, which lets glyphs from earlier bursts grow old.
            Time::BeginFrame(1.0 / 60);
            // Asked for in every frame, so it counts as recent at each repack and must never be
            // dropped.
            shown = atlas.Glyph(font, font.GlyphIndex(U'#'), 30);  // a label shown all along
            ASSERT_TRUE(shown);
            if (frame < 20) {
                ASSERT_TRUE(atlas.Glyph(font, font.GlyphIndex(U'A' + burst % 26), FontAtlas::RasterSize(16 + frame)));
            }
            // The size is still 256 at the end, so these changes come from repacking in place, not
            // from growth.
            if (atlas.Generation() != generation) ++repacks;
            generation = atlas.Generation();
        }
    }
    EXPECT_EQ(atlas.Size(), 256);
    EXPECT_GT(repacks, 0);
    // The 20 sizes of a burst round to 15 raster sizes, so 26 letters give 390 glyphs, and the
    // label makes 391.
    EXPECT_LT(atlas.GlyphCount(), 40);  // of the 391 asked for over the run
    // What stays is what was asked for within the last frames, at its place's pixels.
    const std::vector<std::uint8_t> before = TexelsAt(atlas, *shown);
    EXPECT_EQ(atlas.Glyph(font, font.GlyphIndex(U'#'), 30), shown);
    EXPECT_EQ(TexelsAt(atlas, *shown), before);

    // Glyphs all asked for in the same frames cannot be dropped: the atlas grows.
    FontAtlas busy(128, 4096);
    // No frame begins between these requests, so all 26 letters are equally recent.
    for (char32_t c = U'A'; c <= U'Z'; ++c) ASSERT_TRUE(busy.Glyph(font, font.GlyphIndex(c), 40));
    EXPECT_GT(busy.Size(), 128);
}

TEST(FontAtlasRasterSize, RoundsUpALadderThatNeverScalesUpAndLosesAtMostEightPercent)
{
    // The steps widen with the size: 25 goes to 26, 49 to 52 and 97 to 104, while a size already
    // on the ladder stays as it is.
    const std::vector<std::pair<int, int>> cases = {{1, 1},   {24, 24}, {25, 26},  {26, 26},   {47, 48},
                                                    {49, 52}, {96, 96}, {97, 104}, {250, 256}, {256, 256}};
    for (auto [in, out] : cases) EXPECT_EQ(FontAtlas::RasterSize(in), out) << in;
    int sizes = 0;
    for (int px = 1; px <= 256; ++px) {
        const int r = FontAtlas::RasterSize(px);
        ASSERT_GE(r, px);
        ASSERT_LE(static_cast<double>(px) / r, 1.0);
        // The ratio is how far a glyph is scaled down when drawn; 97 drawn from 104 gives about
        // 0.933.
        ASSERT_GE(static_cast<double>(px) / r, 0.92) << px;
        // Counts the sizes that map to themselves, which are the rungs of the ladder.
        sizes += r == px;
    }
    EXPECT_LT(sizes, 80);
}

}  // namespace
