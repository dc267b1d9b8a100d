/*
 * Keeps glyph bitmaps in one square RGBA texture and answers where each one sits. Glyph() serves a
 * repeat request from the hash map; a new glyph goes through Place(), which looks for shelf space,
 * and while that fails MakeRoom() has Repack() drop stale glyphs or enlarge the texture. Size,
 * shelves, map and pixels describe a single packing and must change together. The white block is
 * placed first in each packing, since WhiteUv() relies on its fixed corner. Repacking or Clear()
 * makes earlier glyph pointers and uv stale, which the generation counter shows.
 */
#include "engine/ui/text/FontAtlas.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/text/Font.h"

namespace engine {

namespace {

constexpr int kPadding = 1;
constexpr int kWhiteBlock = 3;  // texels of the white block; it is packed with its padding

// Packs the three values into separate bit fields: the glyph index in bits 0 to 23, the pixel size
// in bits 24 to 39 and the font id from bit 40 up. The same glyph at 16 and at 18 pixels therefore
// has two entries.
std::uint64_t GlyphKey(const Font& font, int glyphIndex, int pixelSize)
{
    return (static_cast<std::uint64_t>(font.Id()) << 40) | (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 24) |
           static_cast<std::uint64_t>(glyphIndex & 0xFFFFFF);
}

}  // namespace

// The size is at least 16, so the 5 × 5 white block fits, and the maximum is never below the size.
// maxSize_ reads size_, so size_ must stay declared before it.
FontAtlas::FontAtlas(int initialSize, int maxSize)
    : size_(std::max(initialSize, 16)),
      maxSize_(std::max(maxSize, size_)),
      texture_(std::make_shared<engine::Texture>())
{
    glyphs_.reserve(512);
    ResetPixels();
}

FontAtlas::~FontAtlas() = default;

FontAtlas& FontAtlas::Instance()
{
    static FontAtlas atlas;
    return atlas;
}

std::shared_ptr<const engine::Texture> FontAtlas::Texture() const
{
    return texture_;
}

glm::vec2 FontAtlas::WhiteUv() const
{
    // With 1 texel of padding and a block of 3, this is texel 2.5, the middle of the centre texel,
    // so linear filtering blends in no clear neighbour. It depends on the size and must be asked
    // again after growth.
    const float c = (kPadding + kWhiteBlock * 0.5f) / static_cast<float>(size_);
    return {c, c};
}

void FontAtlas::GlyphUv(const AtlasGlyph& glyph, glm::vec2& uv0, glm::vec2& uv1) const
{
    const float inv = 1.0f / static_cast<float>(size_);
    uv0 = {static_cast<float>(glyph.x) * inv, static_cast<float>(glyph.y + glyph.height) * inv};
    uv1 = {static_cast<float>(glyph.x + glyph.width) * inv, static_cast<float>(glyph.y) * inv};
}

void FontAtlas::Clear()
{
    glyphs_.clear();
    warnedFull_ = false;
    ResetPixels();
    ++generation_;
}

void FontAtlas::ResetPixels()
{
    texture_->width = size_;
    texture_->height = size_;
    texture_->rgba.assign(static_cast<std::size_t>(size_) * size_ * 4, 255);
    // Clear texels stay white with zero alpha, so filtering at a glyph's edge fades it without
    // darkening its colour.
    for (std::size_t i = 3; i < texture_->rgba.size(); i += 4) texture_->rgba[i] = 0;
    shelves_.clear();
    shelvesBottom_ = 0;
    WriteWhiteBlock();
    texture_->MarkChanged();
}

void FontAtlas::WriteWhiteBlock()
{
    int x = 0, y = 0;
    Place(kWhiteBlock + 2 * kPadding, kWhiteBlock + 2 * kPadding, x, y);  // the first place: (0, 0)
    for (int row = 0; row < kWhiteBlock; ++row)
        for (int col = 0; col < kWhiteBlock; ++col)
            texture_->rgba[((static_cast<std::size_t>(y + kPadding + row) * size_) + x + kPadding + col) * 4 + 3] = 255;
}

// Best fit: takes the shelf with the least spare height that still has the width free. On failure
// it changes neither the shelves nor x and y, so the caller can make room and try again.
bool FontAtlas::Place(int width, int height, int& x, int& y)
{
    if (width > size_ || height > size_) return false;
    int best = -1, bestWaste = INT_MAX;
    for (int i = 0; i < static_cast<int>(shelves_.size()); ++i) {
        const Shelf& s = shelves_[i];
        if (s.height < height || size_ - s.used < width) continue;
        if (s.height - height < bestWaste) {
            best = i;
            bestWaste = s.height - height;
        }
    }
    // A shelf much taller than the glyph wastes its height: open a new one while
    // there is room below.
    const bool roomBelow = shelvesBottom_ + height <= size_;
    // For a glyph 20 high, a shelf more than 12 texels taller is passed over while a new shelf
    // still fits below; with no room left, the wasteful shelf is used after all.
    if (best < 0 || (bestWaste > height / 2 + 2 && roomBelow)) {
        if (!roomBelow) return false;
        shelves_.push_back(Shelf{shelvesBottom_, height, 0});
        shelvesBottom_ += height;
        best = static_cast<int>(shelves_.size()) - 1;
    }
    Shelf& s = shelves_[best];
    x = s.used;
    y = s.y;
    s.used += width;
    return true;
}

int FontAtlas::RasterSize(int pixels)
{
    // For example 25 becomes 26, 49 becomes 52 and 97 becomes 104; sizes already on a step, such
    // as 48, stay as they are.
    const int step = pixels <= 24 ? 1 : pixels <= 48 ? 2 : pixels <= 96 ? 4 : 8;
    return (pixels + step - 1) / step * step;
}

// True means that the packing changed, not that the waiting glyph now fits, so Glyph() calls
// Place() again. The loop there ends because a successful repack leaves nothing stale in that
// frame, and after that only growth up to the maximum can succeed.
bool FontAtlas::MakeRoom()
{
    const std::int64_t keepSince = Time::FrameCount() - kRecentFrames;
    long long keptArea = 0;
    bool stale = false;
    for (const auto& [key, e] : glyphs_) {
        if (e.lastUse >= keepSince)
            keptArea += static_cast<long long>(e.glyph.width) * e.glyph.height;
        else
            stale = true;
    }
    const long long area = static_cast<long long>(size_) * size_;
    // Without stale glyphs a repack at this size would free nothing worth having. At 512 the kept
    // glyphs may cover up to 131072 texels, half the area, padding included.
    if (stale && keptArea * 2 <= area && Repack(size_, keepSince)) return true;
    for (int next = size_ * 2; next <= maxSize_; next *= 2)
        if (Repack(next, keepSince)) return true;
    // Last resort when no larger size is possible: drop the stale glyphs even though the rest
    // fills over half the texture.
    return stale && Repack(size_, keepSince);
}

bool FontAtlas::Repack(int size, std::int64_t keepSince)
{
    struct Move {
        Entry* entry;
        int x, y;
    };
    std::vector<Move> moves;
    moves.reserve(glyphs_.size());
    // Pointers into the map stay good because nothing is inserted or erased until the moves are
    // done. Glyphs without pixels need no place.
    for (auto& [key, e] : glyphs_)
        if (e.glyph.width > 0 && e.lastUse >= keepSince) moves.push_back(Move{&e, 0, 0});
    // Tallest first packs the shelves tightly.
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        if (a.entry->glyph.height != b.entry->glyph.height) return a.entry->glyph.height > b.entry->glyph.height;
        return a.entry->glyph.width > b.entry->glyph.width;
    });

    const int oldSize = size_;
    std::vector<Shelf> oldShelves = shelves_;
    const int oldBottom = shelvesBottom_;
    // Place() works on the members, so the new packing is tried out in them; the pixels and glyph
    // positions stay untouched until every glyph has found a place.
    size_ = size;
    shelves_.clear();
    shelvesBottom_ = 0;
    int wx = 0, wy = 0;
    Place(kWhiteBlock + 2 * kPadding, kWhiteBlock + 2 * kPadding, wx, wy);
    for (Move& m : moves)
        if (!Place(m.entry->glyph.width, m.entry->glyph.height, m.x, m.y)) {
            size_ = oldSize;
            shelves_ = std::move(oldShelves);
            shelvesBottom_ = oldBottom;
            return false;
        }

    std::vector<std::uint8_t> old = std::move(texture_->rgba);
    texture_->width = size_;
    texture_->height = size_;
    texture_->rgba.assign(static_cast<std::size_t>(size_) * size_ * 4, 255);
    for (std::size_t i = 3; i < texture_->rgba.size(); i += 4) texture_->rgba[i] = 0;
    for (int row = 0; row < kWhiteBlock; ++row)
        for (int col = 0; col < kWhiteBlock; ++col)
            texture_->rgba[((static_cast<std::size_t>(kPadding + row) * size_) + kPadding + col) * 4 + 3] = 255;
    // Source rows are counted in the old size and target rows in the new one. The entry still
    // holds its old position during the copy, so it is updated afterwards.
    for (const Move& m : moves) {
        const AtlasGlyph& g = m.entry->glyph;
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&texture_->rgba[(static_cast<std::size_t>(m.y + row) * size_ + m.x) * 4],
                        &old[(static_cast<std::size_t>(g.y + row) * oldSize + g.x) * 4],
                        static_cast<std::size_t>(g.width) * 4);
        m.entry->glyph.x = m.x;
        m.entry->glyph.y = m.y;
    }
    std::erase_if(glyphs_, [&](const auto& kv) { return kv.second.lastUse < keepSince; });
    ++generation_;
    texture_->MarkChanged();
    return true;
}

const AtlasGlyph* FontAtlas::Glyph(const Font& font, int glyphIndex, int pixelSize)
{
    if (pixelSize <= 0 || !font.IsValid()) return nullptr;
    const std::uint64_t key = GlyphKey(font, glyphIndex, pixelSize);
    const std::int64_t now = Time::FrameCount();
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        // Marking the use keeps the glyph through a repack in the coming frames.
        it->second.lastUse = now;
        return &it->second.glyph;
    }

    AtlasGlyph g;
    const Font::PixelBox box = font.GlyphPixelBox(glyphIndex, pixelSize);
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (w > 0 && h > 0) {
        g.width = w + 2 * kPadding;
        g.height = h + 2 * kPadding;
        // The box has y down and the atlas glyph y up, hence the sign change. A box from (1, -12)
        // to (9, 0) gives width 10, height 14, left 0 and top 13.
        g.left = box.x0 - kPadding;
        g.top = -box.y0 + kPadding;
        while (!Place(g.width, g.height, g.x, g.y)) {
            if (!MakeRoom()) {
                if (!warnedFull_)
                    Log::Warning("font atlas is full at {0}x{0} pixels: glyphs that do not fit are not drawn",
                                 maxSize_);
                warnedFull_ = true;
                // The failure is not stored, so a later request tries again.
                return nullptr;
            }
        }
        coverage_.resize(static_cast<std::size_t>(w) * h);
        font.RenderGlyph(glyphIndex, pixelSize, coverage_.data(), w, h, w);
        for (int row = 0; row < h; ++row) {
            std::uint8_t* dst =
                &texture_->rgba[(static_cast<std::size_t>(g.y + kPadding + row) * size_ + g.x + kPadding) * 4];
            const std::uint8_t* src = &coverage_[static_cast<std::size_t>(row) * w];
            for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
        }
        texture_->MarkChanged();
    }
    // Inserted after the loop, since MakeRoom() may erase entries. A glyph without pixels is
    // stored too, with zero width, and the next request finds it.
    return &glyphs_.emplace(key, Entry{g, now}).first->second.glyph;
}

}  // namespace engine
