#pragma once
// Font: one TrueType face read from a file under the content folder.
//
// Sizes are em sizes in whatever unit the caller works in (canvas units for the
// UI, pixels for rasterising): every metric scales linearly with the size given.
// Glyphs are named by their index in the face; index 0 is the face's missing glyph,
// which is what a code point the face lacks draws.
//
// Faces are loaded once per file and shared. Default() and DefaultBold() are the
// DejaVu faces shipped in content/fonts; when one cannot be read, one error is
// logged and the other stands in for it; when neither can, an empty face is
// answered: it has no glyphs, no metrics and lays out nothing.
//
// Faces are meant for the thread that draws the UI: they remember kerning pairs as
// they are asked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font {
public:
    /// The face in `contentPath` (relative to the content root, no ".."), loaded on
    /// first use and shared after. Answers nullptr with the reason in `error` (or
    /// the log when `error` is null).
    static std::shared_ptr<const Font> Load(const std::string& contentPath, std::string* error = nullptr);
    /// The face in `data`, the bytes of a font file (Load reads the file and answers
    /// this), named `contentPath` by Path() and in errors; not cached. Answers
    /// nullptr with the reason in `error` (or the log when `error` is null).
    static std::shared_ptr<const Font> FromMemory(const std::string& contentPath, std::vector<unsigned char> data,
                                                  std::string* error = nullptr);
    /// content/fonts/DejaVuSans.ttf and content/fonts/DejaVuSans-Bold.ttf, loaded
    /// once for each content root; never null.
    static std::shared_ptr<const Font> Default();
    static std::shared_ptr<const Font> DefaultBold();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The content path it was loaded from.
    const std::string& Path() const { return path_; }
    /// Process-unique, never 0.
    std::uint32_t Id() const { return id_; }
    /// False for the empty face answered when a default face is missing.
    bool IsValid() const { return face_ != nullptr; }

    /// Height above the baseline (positive).
    float Ascent(float size) const { return ascent_ * emScale_ * size; }
    /// Depth below the baseline (negative, as faces store it).
    float Descent(float size) const { return descent_ * emScale_ * size; }
    float LineGap(float size) const { return lineGap_ * emScale_ * size; }
    /// Ascent − descent + line gap: the distance between two baselines.
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * emScale_ * size; }

    /// 0 (the missing glyph) for a code point the face lacks.
    int GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
    float GlyphAdvance(int glyph, float size) const;
    /// Added to the advance of `left` when `right` follows it.
    float GlyphKerning(int left, int right, float size) const;
    float Advance(char32_t codePoint, float size) const { return GlyphAdvance(GlyphIndex(codePoint), size); }
    /// The kerning of two code points; pairs of Latin-1 code points are looked up in
    /// the face once and remembered.
    float Kerning(char32_t left, char32_t right, float size) const;

    /// The pixels a glyph covers at an em size of `pixelSize`, relative to the pen
    /// on the baseline, y down (x0, y0 the top left; x1, y1 past the bottom right).
    /// Empty (x1 ≤ x0) for a glyph without outline such as the space.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    PixelBox GlyphPixelBox(int glyph, int pixelSize) const;
    /// Rasterises the glyph's coverage (0..255) into `out`, rows of `stride` bytes,
    /// `width` × `height` matching its pixel box.
    void RenderGlyph(int glyph, int pixelSize, std::uint8_t* out, int width, int height, int stride) const;

private:
    struct Face;
    Font();
    static std::shared_ptr<const Font> LoadDefault(const char* path, int slot);

    std::string path_;
    std::uint32_t id_ = 0;
    std::vector<unsigned char> data_;
    std::unique_ptr<Face> face_;  // null for the empty face
    int latinGlyphs_[256] = {};
    mutable std::vector<std::int16_t> latinKerning_;  // 256 × 256 font units, filled as pairs are asked
    float emScale_ = 0;                               // size 1 per font unit
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

}  // namespace engine
