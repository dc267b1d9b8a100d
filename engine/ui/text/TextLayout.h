#pragma once
// TextLayout: places a UTF-8 string in a rectangle and answers one quad per visible
// glyph, in the rectangle's own canvas units (origin at its bottom left, y up), with
// its uv in the FontAtlas and its colour.
//
// - fontSize is the em size in canvas units. Glyphs are rasterised at
//   round(fontSize × pixelsPerUnit) pixels (at most 256, then up the atlas's
//   RasterSize ladder) and scaled back, so text is sharp at any canvas scale; advances, kerning and line heights use the exact
//   size, so where lines wrap does not depend on the screen.
// - Lines break at "\n"; with wrapping on, also at the last space that keeps the line
//   inside the width (the space is dropped); a word longer than the line breaks
//   between characters. Spaces at the end of a line do not count in its width.
// - Lines follow each other at lineSpacing × their height (ascent − descent + gap of
//   the largest size on the line); the block is aligned by `alignment`, each line
//   on its own. With truncation on, the lines whose bottom falls below the rectangle
//   are dropped (the first one too).
// - Rich text: <b>…</b> draws with the bold face, <color=#RRGGBB>, <color=#RRGGBBAA>
//   or <color=NAME> (white, black, red, green, blue, yellow, orange) … </color> replace
//   the colour, <size=N> … </size> the size in canvas units; they nest. A tag only
//   counts with its closing tag after it, properly nested; anything else that looks
//   like a tag (unknown, a bad value, unclosed, unopened) is drawn as it is written.
// - Invalid UTF-8 becomes U+FFFD (one for each maximal invalid sequence); a code
//   point the face lacks draws its missing glyph. Tabs count as spaces; other control
//   characters and "\r" are skipped.
//
// Layout reuses the vectors of the result it is given: once they have grown to the
// text's size it does not allocate. When the atlas moves its glyphs (see
// FontAtlas::Generation), a result made before holds stale uv and must be made
// again; atlasGeneration records the generation it was made at.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;
class FontAtlas;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Content names the anchors by member name ("MiddleCenter").
template <class E>
struct EnumNames;
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> values[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
};

struct TextSettings {
    std::shared_ptr<const Font> font;      // null: Font::Default()
    std::shared_ptr<const Font> boldFont;  // null: Font::DefaultBold() when `font` is null too, else `font`
    float fontSize = 14;                   // em size, canvas units
    float lineSpacing = 1;                 // times the line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines at the rectangle's width; false: they overflow it
    bool truncate = true;  // drop the lines below the rectangle; false: they overflow it
    glm::vec4 color{1.0f};
    float pixelsPerUnit = 1;  // screen pixels per canvas unit
    bool richText = true;
    FontAtlas* atlas = nullptr;  // null: FontAtlas::Instance()
};

/// One glyph's quad: corners in rect-local canvas units and the uv at each.
struct TextQuad {
    glm::vec2 min{0.0f};  // bottom left
    glm::vec2 max{0.0f};  // top right
    glm::vec2 uv0{0.0f};  // at `min`
    glm::vec2 uv1{0.0f};  // at `max`
    glm::u8vec4 color{255};
};

/// A character of the text as laid out (markup removed).
struct TextChar {
    char32_t codePoint = 0;
    std::uint32_t byteOffset = 0;  // where it starts in the text
    int glyph = 0;
    int line = -1;  // -1 when its line was dropped
    float x = 0;    // left edge of its advance, rect-local
    float advance = 0;
    float kerning = 0;  // added before it when it follows the previous character on the line
    float size = 0;
    glm::u8vec4 color{255};
    bool bold = false;
};

struct TextLine {
    int firstChar = 0;  // range in `chars`
    int endChar = 0;
    float width = 0;     // without the spaces at its end
    float x = 0;         // left edge after alignment
    float baseline = 0;  // rect-local y
    float ascent = 0;    // above the baseline
    float descent = 0;   // below the baseline (positive)
    float height = 0;    // ascent + descent + line gap
};

struct TextLayoutResult {
    std::vector<TextQuad> quads;
    std::vector<TextLine> lines;  // the lines kept
    std::vector<TextChar> chars;
    float preferredWidth = 0;   // the widest line with no wrapping
    float preferredHeight = 0;  // the height of every line (wrapped), none dropped
    float height = 0;           // the height of the lines kept
    std::uint64_t atlasGeneration = 0;

    int LineCount() const { return static_cast<int>(lines.size()); }

    // Working storage, kept between calls.
    struct Tag {
        std::uint32_t begin = 0, end = 0;  // bytes, end past the '>'
        int kind = 0;
        bool close = false;
        bool matched = false;
        glm::u8vec4 color{255};
        float size = 0;
    };
    std::vector<Tag> tags;
    std::vector<int> openTags;
    std::vector<glm::u8vec4> colorStack;
    std::vector<float> sizeStack;
};

class TextLayout {
public:
    /// Lays `text` out in a rectangle of `size` canvas units into `out`.
    static void Layout(std::string_view text, const TextSettings& settings, glm::vec2 size, TextLayoutResult& out);

    /// The code point at `pos`, advancing `pos` past it; U+FFFD for an invalid
    /// sequence (skipping its longest invalid prefix, at least one byte).
    static char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
};

}  // namespace engine
