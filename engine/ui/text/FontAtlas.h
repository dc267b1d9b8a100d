#pragma once
// FontAtlas: the one texture every font and size draws its glyphs from, so that all
// the text of a canvas (and its untextured quads, through WhiteUv) goes out in one
// batch.
//
// A glyph is rasterised the first time it is asked for, at an integer pixel size,
// and packed on shelves with 1 px of clear padding around it; its texels are white
// with the coverage in alpha. Asking again is a hash look-up. Text callers round
// their sizes up the ladder of RasterSize, so text whose scale is animated reuses a
// few sizes instead of rasterising every pixel size it passes through.
//
// When a glyph does not fit, the glyphs not asked for in the last kRecentFrames
// frames are dropped first: if what stays fills at most half the texture, it is
// packed again at the same size; otherwise the texture doubles (up to the maximum
// size). Either way the glyphs kept move, their pixels kept, and Generation()
// changes, so a layout made before must be made again (which asks again for every
// glyph still shown). Memory therefore follows the text shown lately, not every
// size ever drawn. A glyph that fits nowhere at the maximum size is not drawn (one
// warning). Every change calls MarkChanged on the texture so the device uploads it
// again; the texture object itself stays the same.
//
// uv follow the texture's rows: v = 0 at the top row.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;
class Texture;

/// Where a glyph sits in the atlas, padding included.
struct AtlasGlyph {
    int x = 0, y = 0;           // top-left texel
    int width = 0, height = 0;  // 0 for a glyph without pixels (a space)
    int left = 0, top = 0;      // the top-left corner from the pen on the baseline, pixels, y up
};

class FontAtlas {
public:
    /// Glyphs asked for within this many frames (Time::FrameCount) are kept when the
    /// atlas is full.
    static constexpr std::int64_t kRecentFrames = 120;

    explicit FontAtlas(int initialSize = 512, int maxSize = 4096);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The atlas the UI draws with.
    static FontAtlas& Instance();

    std::shared_ptr<const engine::Texture> Texture() const;
    /// Width and height of the (square) texture.
    int Size() const { return size_; }
    /// Changes whenever glyphs already held move (growth, Clear).
    std::uint64_t Generation() const { return generation_; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

    /// The glyph of `font` at an em size of `pixelSize` pixels, rasterised and
    /// placed on first use. Null when the font is empty, the size is not positive,
    /// or the atlas is full at its maximum size. Valid until Generation() changes.
    const AtlasGlyph* Glyph(const Font& font, int glyphIndex, int pixelSize);

    /// The pixel size to rasterise text of `pixels` pixels at: exact up to 24, then
    /// rounded up to a step of 2 (to 48), 4 (to 96) and 8 beyond. Never smaller than
    /// `pixels`, so glyphs are only ever scaled down, by 8 % at most.
    static int RasterSize(int pixels);

    /// The centre of a solid white block of texels.
    glm::vec2 WhiteUv() const;
    /// The uv of a glyph's bottom-left (uv0) and top-right (uv1) corners.
    void GlyphUv(const AtlasGlyph& glyph, glm::vec2& uv0, glm::vec2& uv1) const;

    /// Forgets every glyph; the texture keeps its size.
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Entry {
        AtlasGlyph glyph;
        std::int64_t lastUse = 0;  // Time::FrameCount when last asked for
    };
    bool Place(int width, int height, int& x, int& y);
    /// Packs the glyphs used lately again, in the same texture or a larger one.
    bool MakeRoom();
    bool Repack(int size, std::int64_t keepSince);
    void ResetPixels();
    void WriteWhiteBlock();

    int size_;
    int maxSize_;
    std::shared_ptr<engine::Texture> texture_;
    std::unordered_map<std::uint64_t, Entry> glyphs_;
    std::vector<Shelf> shelves_;
    int shelvesBottom_ = 0;
    std::vector<std::uint8_t> coverage_;  // scratch for rasterising one glyph
    std::uint64_t generation_ = 1;
    bool warnedFull_ = false;
};

}  // namespace engine
