/*
 * Loads TrueType faces through FreeType and answers glyph, advance, kerning and bitmap queries.
 * Load checks the path, looks in the cache, reads the file and hands the bytes to FromMemory,
 * which validates the face before attaching it to the font. Advances and kerning are read in font
 * units and scaled by emScale_ and the wanted size, while bitmaps need the face set to a pixel
 * size first. That size and the last rendered glyph are mutable state shared by the const methods.
 */
#include "engine/ui/text/Font.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

// FreeType reads the face with its length and checks what it reads against it, so a
// damaged or hostile file is refused or draws missing glyphs, never read past.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    mutable int pixelSize = 0;       // the size the face is set to
    mutable int renderedGlyph = -1;  // the glyph in face->glyph's bitmap, at pixelSize
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face()
    {
        // The face goes first: closing the library also frees its faces, and the face pointer
        // would then dangle.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    bool SetPixelSize(int size) const
    {
        if (size == pixelSize) return true;
        // The bitmap held belongs to the old size, so it must not be found again under the new
        // one.
        renderedGlyph = -1;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
        pixelSize = size;
        return true;
    }
    /// The outline of `glyph` rendered at the face's pixel size, or null.
    const FT_Bitmap* Render(int glyph) const
    {
        if (glyph < 0 || glyph >= face->num_glyphs) return nullptr;
        if (glyph == renderedGlyph) return &face->glyph->bitmap;
        // Loading overwrites the glyph slot, so the mark stays cleared until rendering has
        // succeeded.
        renderedGlyph = -1;
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;
        // A glyph with no outline points, such as a space, has nothing to draw and gives null.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return nullptr;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
        renderedGlyph = glyph;
        return &face->glyph->bitmap;
    }
};

namespace {

std::uint32_t NextFontId()
{
    // Ids start at 1.
    static std::uint32_t next = 0;
    return ++next;
}

/// Loaded faces by their file path (content root included).
std::unordered_map<std::string, std::shared_ptr<const Font>>& Cache()
{
    static std::unordered_map<std::string, std::shared_ptr<const Font>> cache;
    return cache;
}

/// Faces this large are not fonts the game ships.
constexpr std::streamoff kMaxFontBytes = std::streamoff{32} << 20;

enum class ReadResult { Ok, Unreadable, TooLarge };

ReadResult ReadFile(const std::string& file, std::vector<unsigned char>& out)
{
    // Opened at the end so that tellg gives the length, which is checked before any memory is
    // allocated for it.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return ReadResult::Unreadable;
    const std::streamoff length = in.tellg();
    if (length < 0) return ReadResult::Unreadable;
    if (length > kMaxFontBytes) return ReadResult::TooLarge;
    in.seekg(0);
    out.resize(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(out.data()), length);
    // A short read counts as unreadable, so a partly filled buffer is never parsed.
    return in.gcount() == length ? ReadResult::Ok : ReadResult::Unreadable;
}

}  // namespace

Font::Font() : id_(NextFontId()) {}
Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::string& contentPath, std::string* error)
{
    // With an error string the caller does the reporting; without one the message is logged here.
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
    // The key includes the content root, so the same path under another root is a separate font.
    // Only successes are stored: a failed path is read again at the next call.
    if (auto it = Cache().find(file); it != Cache().end()) return it->second;

    std::vector<unsigned char> bytes;
    switch (ReadFile(file, bytes)) {
        case ReadResult::Ok:
            break;
        case ReadResult::Unreadable:
            return fail("cannot read font file \"" + contentPath + "\"");
        case ReadResult::TooLarge:
            return fail("font file \"" + contentPath + "\" is larger than 32 MB");
    }
    std::string why;
    std::shared_ptr<const Font> font = FromMemory(contentPath, std::move(bytes), &why);
    if (!font) return fail(why);
    Cache().emplace(file, font);
    return font;
}

std::shared_ptr<const Font> Font::FromMemory(const std::string& contentPath, std::vector<unsigned char> data,
                                             std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Font> {
        if (error)
            *error = why;
        else
            Log::Error("{0}", why);
        return nullptr;
    };
    std::shared_ptr<Font> font(new Font());
    font->path_ = contentPath;
    // FreeType does not copy the buffer, so the font must own the bytes for as long as the face is
    // open.
    font->data_ = std::move(data);
    // Held locally until every check has passed; an early return frees it, and the font never
    // carries a half-checked face.
    auto face = std::make_unique<Face>();
    const std::string notAFont = "font file \"" + contentPath + "\" is not a TrueType font";
    if (FT_Init_FreeType(&face->library) != 0) return fail(notAFont + " (the font library did not start)");
    if (FT_New_Memory_Face(face->library, font->data_.data(), static_cast<FT_Long>(font->data_.size()), 0,
                           &face->face) != 0) {
        // Keeps the destructor from closing a face that never opened.
        face->face = nullptr;
        return fail(notAFont);
    }
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_HHEA));
    // A zero units_per_EM would divide by zero in emScale_ below.
    if (!FT_IS_SFNT(face->face) || !FT_IS_SCALABLE(face->face) || !hhea || face->face->units_per_EM == 0 ||
        face->face->num_glyphs <= 0)
        return fail(notAFont);
    // Makes the character lookups below take Unicode code points.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0) return fail(notAFont + " (no Unicode character map)");
    font->emScale_ = 1.0f / static_cast<float>(face->face->units_per_EM);
    font->ascent_ = hhea->Ascender;
    font->descent_ = hhea->Descender;
    font->lineGap_ = hhea->Line_Gap;
    // Characters the font lacks get glyph 0, the missing glyph.
    for (int c = 0; c < 256; ++c)
        font->latinGlyphs_[c] = static_cast<int>(FT_Get_Char_Index(face->face, static_cast<FT_ULong>(c)));
    font->face_ = std::move(face);
    return font;
}

// Slot 0 is the regular face and slot 1 the bold one; no other value is valid. The result is kept
// until the content root changes, even when it is a fallback, so a failure is logged once per slot
// and root rather than at each call.
std::shared_ptr<const Font> Font::LoadDefault(const char* path, int slot)
{
    struct Loaded {
        std::string root;
        std::shared_ptr<const Font> font;
    };
    static Loaded loaded[2];
    Loaded& l = loaded[slot];
    const std::string& root = Assets::ContentRoot();
    if (l.font && l.root == root) return l.font;
    std::string error;
    std::shared_ptr<const Font> font = Load(path, &error);
    if (!font) {
        // The other shipped face draws in its place: bold text beats no text.
        const char* other = slot == 0 ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
        std::string otherError;
        font = Load(other, &otherError);
        if (font)
            Log::Error("cannot load the default font: {0}; text is drawn with {1}", error, other);
        else
            Log::Error("cannot load the default font: {0}", error);
    }
    if (!font) {
        // An empty font has no face, so its advances and kerning are 0 and it draws nothing, but
        // callers never get null.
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
    // Code points below 256 skip the character map search, which the others repeat at each call.
    if (codePoint < 256) return latinGlyphs_[codePoint];
    if (!face_) return 0;
    return static_cast<int>(FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(codePoint)));
}

float Font::GlyphAdvance(int glyph, float size) const
{
    if (!face_ || glyph < 0 || glyph >= face_->face->num_glyphs) return 0;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    // With 2048 units per em, an advance of 1024 at size 40 is 1024 / 2048 * 40 = 20.
    return static_cast<float>(advance) * emScale_ * size;
}

namespace {
int KernUnits(FT_Face face, int left, int right)
{
    // Glyph 0 is the missing glyph and is never kerned.
    if (!FT_HAS_KERNING(face) || left <= 0 || right <= 0 || left >= face->num_glyphs || right >= face->num_glyphs)
        return 0;
    FT_Vector kern{};
    if (FT_Get_Kerning(face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right), FT_KERNING_UNSCALED, &kern) != 0)
        return 0;
    return static_cast<int>(kern.x);
}
}  // namespace

float Font::GlyphKerning(int left, int right, float size) const
{
    if (!face_) return 0;
    return static_cast<float>(KernUnits(face_->face, left, right)) * emScale_ * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const
{
    if (!face_) return 0;
    if (left >= 256 || right >= 256) return GlyphKerning(GlyphIndex(left), GlyphIndex(right), size);
    // Marks a pair not looked up yet. Real values are clamped to at least one above it, so they
    // cannot be mistaken for it.
    constexpr std::int16_t kUnknown = INT16_MIN;
    // The table of 65536 pairs is allocated at the first such query and filled pair by pair. A
    // (65) before V (86) sits at 65 * 256 + 86 = 16726.
    if (latinKerning_.empty()) latinKerning_.assign(256 * 256, kUnknown);
    std::int16_t& k = latinKerning_[left * 256 + right];
    if (k == kUnknown)
        k = static_cast<std::int16_t>(
            std::clamp(KernUnits(face_->face, latinGlyphs_[left], latinGlyphs_[right]), INT16_MIN + 1, INT16_MAX));
    return static_cast<float>(k) * emScale_ * size;
}

Font::PixelBox Font::GlyphPixelBox(int glyph, int pixelSize) const
{
    PixelBox box;
    if (!face_ || pixelSize <= 0 || !face_->SetPixelSize(pixelSize)) return box;
    const FT_Bitmap* bitmap = face_->Render(glyph);
    if (!bitmap || bitmap->width == 0 || bitmap->rows == 0) return box;
    box.x0 = face_->face->glyph->bitmap_left;
    // FreeType measures the top upwards from the baseline, while the box counts downwards. A top
    // of 12 with 15 rows gives y0 = -12 and y1 = 3, so three rows lie below the baseline.
    box.y0 = -face_->face->glyph->bitmap_top;
    box.x1 = box.x0 + static_cast<int>(bitmap->width);
    box.y1 = box.y0 + static_cast<int>(bitmap->rows);
    return box;
}

void Font::RenderGlyph(int glyph, int pixelSize, std::uint8_t* out, int width, int height, int stride) const
{
    // These returns leave the output untouched; past them the area is cleared even when the glyph
    // has no bitmap.
    if (!face_ || pixelSize <= 0 || width <= 0 || height <= 0 || !face_->SetPixelSize(pixelSize)) return;
    // Reuses the bitmap when GlyphPixelBox has just rendered the same glyph at the same size.
    const FT_Bitmap* bitmap = face_->Render(glyph);
    for (int y = 0; y < height; ++y)
        std::memset(out + static_cast<std::ptrdiff_t>(y) * stride, 0, static_cast<std::size_t>(width));
    // The copy below expects one byte per pixel and rows stored top first; a negative pitch means
    // the reverse order and is refused here.
    if (!bitmap || bitmap->pixel_mode != FT_PIXEL_MODE_GRAY || bitmap->pitch < static_cast<int>(bitmap->width)) return;
    // Copies only the overlap: a larger bitmap is cropped at the right and bottom, and a smaller
    // one leaves zeros there.
    const int rows = std::min(height, static_cast<int>(bitmap->rows));
    const int cols = std::min(width, static_cast<int>(bitmap->width));
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * stride,
                    bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch, static_cast<std::size_t>(cols));
}

}  // namespace engine
