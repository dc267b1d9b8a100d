// Fonts: the bytes of a font file read as Font::Load reads what it found
// (Font::FromMemory: FreeType from memory, with the length), then used the way the
// UI uses a face: metrics, glyph look-ups, advances and kerning, and a few glyphs
// rasterised into a font atlas (CPU side; nothing is uploaded).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontAtlas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tffuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Load refuses a file over 32 MB before reading it.
    if (size > (std::size_t{32} << 20)) return -1;
    std::string error;
    auto font = engine::Font::FromMemory("fonts/Fuzz.ttf", std::vector<unsigned char>(data, data + size), &error);
    if (!font) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    volatile float sink = font->Ascent(16) + font->Descent(16) + font->LineGap(16) + font->LineHeight(16);
    const char32_t text[] = {U'A', U'g', U'V', U'a', U' ', U'?', U'\u00e9', U'\u20ac', U'\u4e2d', U'\U0001F600'};
    engine::FontAtlas atlas(128, 512);
    char32_t previous = 0;
    for (char32_t c : text) {
        const int glyph = font->GlyphIndex(c);
        sink = sink + font->Advance(c, 16) + font->Kerning(previous, c, 16) + font->GlyphAdvance(glyph, 16);
        for (int pixelSize : {12, 40}) atlas.Glyph(*font, glyph, pixelSize);
        previous = c;
    }
    atlas.Glyph(*font, 0, 24);  // the missing glyph
    (void)sink;
    return 0;
}
