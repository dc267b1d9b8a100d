/*
 * Reads a TrueType file whole, checks it and answers glyph indices, advances, kerning and coverage
 * through stb_truetype. Loading copies the vertical metrics, the em scale and the first 256 glyph
 * indices into the font, so later queries are a table look-up or an stb call scaled by the size. A
 * face enters the shared cache only once it is complete. The default faces use the same loader but
 * turn a failure into a font without a face, whose metrics are zero and whose boxes are empty.
 */
#include "engine/ui/text/Font.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>

// Private copy: Dear ImGui links its own stb build, whose stbtt functions expect
// its stb_rect_pack; ours must not replace them.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

struct Font::Face {
    stbtt_fontinfo info{};
};

namespace {

std::uint32_t NextFontId()
{
    // Incremented before use, so the first font gets 1 and 0 stays free.
    static std::uint32_t next = 0;
    return ++next;
}

/// Loaded faces by their file path (content root included).
std::unordered_map<std::string, std::shared_ptr<const Font>>& Cache()
{
    static std::unordered_map<std::string, std::shared_ptr<const Font>> cache;
    return cache;
}

bool ReadFile(const std::string& file, std::vector<unsigned char>& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

Font::Font() : id_(NextFontId()) {}
// Defined here, where Face is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& contentPath, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Font> {
        if (error)
            *error = why;
        else
            Log::Error("{0}", why);
        return nullptr;
    };
    if (!Assets::IsInsideContentRoot(contentPath))
        return fail("font path \"" + contentPath + "\" leaves the content folder");
    const std::string& root = Assets::ContentRoot();
    const std::string file = root.empty() ? contentPath : root + "/" + contentPath;
    if (auto it = Cache().find(file); it != Cache().end()) return it->second;

    std::shared_ptr<Font> font(new Font());
    font->path_ = contentPath;
    if (!ReadFile(file, font->data_)) return fail("cannot read font file \"" + contentPath + "\"");
    auto face = std::make_unique<Face>();
    // A file shorter than the 12-byte header is turned away before stb reads it. stb keeps a
    // pointer into data_, so data_ must not be resized or replaced once the face is initialised.
    const int offset = font->data_.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, font->data_.data(), offset))
        return fail("font file \"" + contentPath + "\" is not a TrueType font");
    // One over the units per em: with 2048 units, an advance of 1024 at size 16 comes to 1024 /
    // 2048 * 16 = 8.
    font->emScale_ = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    stbtt_GetFontVMetrics(&face->info, &font->ascent_, &font->descent_, &font->lineGap_);
    for (int c = 0; c < 256; ++c) font->latinGlyphs_[c] = stbtt_FindGlyphIndex(&face->info, c);
    font->face_ = std::move(face);
    // Failures return earlier and are not cached, so a later Load reads the file again.
    Cache().emplace(file, font);
    return font;
}

std::shared_ptr<const Font> Font::LoadDefault(const char* path, int slot)
{
    struct Loaded {
        std::string root;
        std::shared_ptr<const Font> font;
    };
    static Loaded loaded[2];
    Loaded& l = loaded[slot];
    const std::string& root = Assets::ContentRoot();
    // The slot holds for one content root, and a failure is stored as well, so the error is logged
    // once and the file is tried again only after the root changes.
    if (l.font && l.root == root) return l.font;
    std::string error;
    std::shared_ptr<const Font> font = Load(path, &error);
    if (!font) {
        Log::Error("cannot load the default font: {0}", error);
        std::shared_ptr<Font> empty(new Font());
        empty->path_ = path;
        font = std::move(empty);
    }
    l.root = root;
    l.font = font;
    return font;
}

std::shared_ptr<const Font> Font::Default()
{
    return LoadDefault("fonts/DejaVuSans.ttf", 0);
}

std::shared_ptr<const Font> Font::DefaultBold()
{
    return LoadDefault("fonts/DejaVuSans-Bold.ttf", 1);
}

int Font::GlyphIndex(char32_t codePoint) const
{
    // The table is all zeros in an empty font, so this path needs no face test.
    if (codePoint < 256) return latinGlyphs_[codePoint];
    if (!face_) return 0;
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codePoint));
}

float Font::GlyphAdvance(int glyph, float size) const
{
    if (!face_) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
    return static_cast<float>(advance) * emScale_ * size;
}

float Font::GlyphKerning(int left, int right, float size) const
{
    if (!face_) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left, right)) * emScale_ * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const
{
    if (!face_) return 0;
    if (left >= 256 || right >= 256) return GlyphKerning(GlyphIndex(left), GlyphIndex(right), size);
    constexpr std::int16_t kUnknown = INT16_MIN;
    // The 65536 entries are allocated at the first such pair. The pair A, V (65, 86) lies at 65 *
    // 256 + 86 = 16726.
    if (latinKerning_.empty()) latinKerning_.assign(256 * 256, kUnknown);
    std::int16_t& k = latinKerning_[left * 256 + right];
    if (k == kUnknown)
        k = static_cast<std::int16_t>(stbtt_GetGlyphKernAdvance(&face_->info, latinGlyphs_[left], latinGlyphs_[right]));
    return static_cast<float>(k) * emScale_ * size;
}

Font::PixelBox Font::GlyphPixelBox(int glyph, int pixelSize) const
{
    PixelBox box;
    if (!face_ || pixelSize <= 0) return box;
    const float scale = emScale_ * static_cast<float>(pixelSize);
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
    // A box without area becomes all zeros, so callers can subtract its corners without meeting a
    // negative size.
    if (box.x1 <= box.x0 || box.y1 <= box.y0) box = PixelBox{};
    return box;
}

void Font::RenderGlyph(int glyph, int pixelSize, std::uint8_t* out, int width, int height, int stride) const
{
    if (!face_ || pixelSize <= 0 || width <= 0 || height <= 0) return;
    const float scale = emScale_ * static_cast<float>(pixelSize);
    // The caller owns out and must provide height rows of stride bytes.
    stbtt_MakeGlyphBitmap(&face_->info, out, width, height, stride, scale, scale, glyph);
}

}  // namespace engine
