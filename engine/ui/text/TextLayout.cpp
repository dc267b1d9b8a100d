/*
 * Turns UTF-8 text into coloured, textured quads inside a box whose origin is its bottom-left
 * corner, y up. Layout() runs in stages that each need the one before: tags are found and paired,
 * characters get their style, then advances and kerning, then lines, heights and alignment, and
 * last the quads from the atlas. The stages share the caller's TextLayoutResult, whose vectors are
 * cleared rather than replaced so that their storage can be reused. Characters keep their byte
 * offset in the source text, since markup and control characters leave gaps.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/NumberText.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontAtlas.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Larger text is drawn from a 256 pixel bitmap scaled up, so one huge size cannot flood the atlas.
constexpr int kMaxGlyphPixels = 256;

enum TagKind { kBold = 1, kColor, kSize };

bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a lower-case name, or # with 6 or 8 hex digits in either case; `out` is written only on
// success.
bool ParseColor(std::string_view v, glm::u8vec4& out)
{
    struct Named {
        const char* name;
        glm::u8vec4 color;
    };
    static constexpr Named kNames[] = {
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},  {"red", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}}, {"yellow", {255, 255, 0, 255}},
        {"orange", {255, 165, 0, 255}},
    };
    for (const Named& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // Starting at 255 makes the colour opaque when no alpha is given: #FF8000 gives 255, 128, 0,
    // 255.
    glm::u8vec4 c{255};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        c[static_cast<int>(i / 2)] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = c;
    return true;
}

bool ParseSize(std::string_view v, float& out)
{
    if (v.empty()) return false;
    float f = 0;
    // Zero, negative and non-finite sizes are refused, so that the scale and metrics computed from
    // a character's size stay usable.
    if (!NumberText::ParseWhole(v, f) || !std::isfinite(f) || f <= 0) return false;
    out = f;
    return true;
}

/// The tag written in `body` (between '<' and '>'); false when it is none we know.
bool ParseTag(std::string_view body, TextLayoutResult::Tag& tag)
{
    // Matching is exact: a capital letter or a space inside the brackets makes it plain text. The
    // kind may be set even when the answer is false, so the caller must then drop the tag.
    tag.close = !body.empty() && body[0] == '/';
    if (tag.close) {
        body.remove_prefix(1);
        if (body == "b")
            tag.kind = kBold;
        else if (body == "color")
            tag.kind = kColor;
        else if (body == "size")
            tag.kind = kSize;
        else
            return false;
        return true;
    }
    if (body == "b") {
        tag.kind = kBold;
        return true;
    }
    if (body.substr(0, 6) == "color=") {
        tag.kind = kColor;
        return ParseColor(body.substr(6), tag.color);
    }
    if (body.substr(0, 5) == "size=") {
        tag.kind = kSize;
        return ParseSize(body.substr(5), tag.size);
    }
    return false;
}

/// Finds the tags of `text` and pairs each opening tag with its closing tag.
void FindTags(std::string_view text, TextLayoutResult& out)
{
    out.tags.clear();
    out.openTags.clear();
    std::size_t pos = text.find('<');
    while (pos != std::string_view::npos) {
        // Stopping at the next '<' as well lets a stray one stay text: in "a < b <b>" the first is
        // passed over and the search resumes at the second. Tags are thus stored in text order,
        // which Layout() needs to walk them with one index.
        const std::size_t end = text.find_first_of("<>", pos + 1);
        if (end == std::string_view::npos) break;
        TextLayoutResult::Tag tag;
        if (text[end] == '>' && ParseTag(text.substr(pos + 1, end - pos - 1), tag)) {
            tag.begin = static_cast<std::uint32_t>(pos);
            tag.end = static_cast<std::uint32_t>(end + 1);
            out.tags.push_back(tag);
            pos = text.find('<', end + 1);
        } else {
            pos = text.find('<', pos + 1);
        }
    }
    for (int i = 0; i < static_cast<int>(out.tags.size()); ++i) {
        TextLayoutResult::Tag& tag = out.tags[i];
        if (!tag.close) {
            out.openTags.push_back(i);
            continue;
        }
        // A closing tag closes the nearest open tag of its kind; the tags opened
        // after that one stay unmatched.
        for (int s = static_cast<int>(out.openTags.size()) - 1; s >= 0; --s) {
            TextLayoutResult::Tag& open = out.tags[out.openTags[s]];
            if (open.kind != tag.kind) continue;
            open.matched = true;
            tag.matched = true;
            // Drops the matched tag and those opened after it, so matched pairs nest properly. In
            // "<b><size=20>x</b></size>" the bold pair matches, while both size tags stay
            // unmatched and are shown as text.
            out.openTags.resize(s);
            break;
        }
    }
}

glm::u8vec4 ToBytes(const glm::vec4& c)
{
    // Adding a half before the cut to whole numbers rounds to nearest: 0.5 becomes 128.
    glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return glm::u8vec4(v);
}

}  // namespace

// Needs pos < text.size() and moves pos on by at least one byte, so a caller's loop ends even on
// malformed input. For example E2 82 AC gives U+20AC.
char32_t TextLayout::DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(text[pos++]);
    if (b0 < 0x80) return b0;
    int need = 0;
    char32_t cp = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        // A stray continuation byte, or a lead byte that no valid sequence uses, counts as one
        // replacement character.
        return kReplacement;
    }
    for (int k = 0; k < need; ++k) {
        if (pos >= text.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(text[pos]);
        // The offending byte is not consumed, since it may start the next character: E2 82 41
        // gives one replacement and then 'A'.
        if (b < lo || b > hi) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
        // The narrowed range applies to the first continuation byte alone.
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

void TextLayout::Layout(std::string_view text, const TextSettings& s, glm::vec2 size, TextLayoutResult& out)
{
    out.quads.clear();
    out.lines.clear();
    out.chars.clear();
    out.preferredWidth = out.preferredHeight = out.height = 0;
    FontAtlas& atlas = s.atlas ? *s.atlas : FontAtlas::Instance();
    out.atlasGeneration = atlas.Generation();
    // Written as a negation so that NaN is caught too; the result then has no characters, lines or
    // quads.
    if (!(s.fontSize > 0) || !std::isfinite(s.fontSize)) return;

    const std::shared_ptr<const Font> regular = s.font ? s.font : Font::Default();
    // With a font but no bold font given, bold text uses the given font rather than mixing in the
    // default bold face.
    const std::shared_ptr<const Font> bold = s.boldFont ? s.boldFont : s.font ? s.font : Font::DefaultBold();
    auto face = [&](const TextChar& c) -> const Font& { return c.bold ? *bold : *regular; };

    // Characters and their styles, markup removed.
    if (s.richText) FindTags(text, out);
    out.colorStack.clear();
    out.sizeStack.clear();
    const glm::u8vec4 baseColor = ToBytes(s.color);
    int boldDepth = 0;
    std::size_t tag = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // The richText test matters because out.tags may still hold the tags of an earlier layout.
        // The decoder never swallows a '<', as it is no continuation byte, so pos reaches the
        // start of each tag in turn. An unmatched tag just advances the index and its characters
        // are decoded as text.
        if (s.richText && tag < out.tags.size() && out.tags[tag].begin == pos) {
            const TextLayoutResult::Tag& t = out.tags[tag++];
            if (t.matched) {
                if (t.kind == kBold) boldDepth += t.close ? -1 : 1;
                if (t.kind == kColor) {
                    // Popping is sound because FindTags() matches a closing tag only to an earlier
                    // open one and keeps the pairs nested.
                    if (t.close)
                        out.colorStack.pop_back();
                    else
                        out.colorStack.push_back(t.color);
                }
                if (t.kind == kSize) {
                    if (t.close)
                        out.sizeStack.pop_back();
                    else
                        out.sizeStack.push_back(t.size);
                }
                pos = t.end;
                continue;
            }
        }
        TextChar c;
        c.byteOffset = static_cast<std::uint32_t>(pos);
        c.codePoint = DecodeUtf8(text, pos);
        // Control characters other than newline and tab are dropped, so "\r\n" counts as one line
        // break.
        if (c.codePoint == '\r' || c.codePoint == 0x7F ||
            (c.codePoint < 0x20 && c.codePoint != '\n' && c.codePoint != '\t'))
            continue;
        c.bold = boldDepth > 0;
        c.color = out.colorStack.empty() ? baseColor : out.colorStack.back();
        c.size = out.sizeStack.empty() ? s.fontSize : out.sizeStack.back();
        out.chars.push_back(c);
    }

    // Advances, kerning with the character before, and the unwrapped width.
    const int n = static_cast<int>(out.chars.size());
    float pen = 0;
    for (int i = 0; i < n; ++i) {
        TextChar& c = out.chars[i];
        if (c.codePoint == '\n') {
            pen = 0;
            continue;
        }
        const Font& f = face(c);
        c.glyph = f.GlyphIndex(c.codePoint == '\t' ? U' ' : c.codePoint);
        c.advance = f.GlyphAdvance(c.glyph, c.size);
        if (i > 0) {
            const TextChar& p = out.chars[i - 1];
            // Kerning is a property of one face at one size, so a change of either between
            // neighbours leaves none. It is kept apart from the advance because the first
            // character of a wrapped line must not use it.
            if (p.codePoint != '\n' && p.bold == c.bold && p.size == c.size)
                c.kerning = f.Kerning(p.codePoint == '\t' ? U' ' : p.codePoint,
                                      c.codePoint == '\t' ? U' ' : c.codePoint, c.size);
        }
        pen += c.kerning + c.advance;
        // Measured at characters that are not spaces, so trailing spaces do not widen the text.
        if (!IsSpace(c.codePoint)) out.preferredWidth = std::max(out.preferredWidth, pen);
    }

    // Lines.
    const float eps = 1e-4f * s.fontSize;
    const float width = std::max(size.x, 0.0f);
    int lineStart = 0, lastBreak = -1;
    float x = 0, inkWidth = 0, widthAtBreak = 0;
    bool ink = false;
    // Ends the current line before character `end` and starts the next at `next`; the characters
    // between, a newline or the space broken at, belong to neither range. All per-line state is
    // reset here.
    auto endLine = [&](int end, float lineWidth, int next) {
        TextLine line;
        line.firstChar = lineStart;
        line.endChar = end;
        line.width = lineWidth;
        out.lines.push_back(line);
        lineStart = next;
        lastBreak = -1;
        x = inkWidth = 0;
        ink = false;
    };
    for (int i = 0; i < n;) {
        TextChar& c = out.chars[i];
        if (c.codePoint == '\n') {
            endLine(i, inkWidth, i + 1);
            ++i;
            continue;
        }
        const bool space = IsSpace(c.codePoint);
        const float kern = i > lineStart ? c.kerning : 0;
        // Spaces may hang past the edge without wrapping. Requiring i > lineStart puts at least
        // one character on each wrapped line, so the loop advances even in a box of zero width.
        if (s.wrap && !space && i > lineStart && x + kern + c.advance > width + eps) {
            if (lastBreak >= 0) {
                const int next = lastBreak + 1;
                endLine(lastBreak, widthAtBreak, next);
                // Goes back to the start of the word so that its characters get new positions.
                // With advances of 10 and a width of 50, "aaa bbb" overflows at the second b: the
                // first line ends with width 30 and i returns from 5 to 4.
                i = next;
            } else {
                // A word longer than the box is split before the character that overflows, and no
                // character is skipped.
                endLine(i, inkWidth, i);
            }
            continue;
        }
        c.x = x + kern;
        x += kern + c.advance;
        if (space) {
            // Leading spaces are no place to break, as that would leave a line with nothing
            // visible on it.
            if (ink) {
                lastBreak = i;
                widthAtBreak = inkWidth;
            }
        } else {
            ink = true;
            inkWidth = x;
        }
        ++i;
    }
    // Text ending in a newline gets a final empty line here, while empty text gets none.
    if (n > 0) endLine(n, inkWidth, n);

    // Line heights; the lines that fit.
    const float spacing = s.lineSpacing;
    const float boxHeight = std::max(size.y, 0.0f);
    int kept = static_cast<int>(out.lines.size());
    float top = 0;
    for (int k = 0; k < static_cast<int>(out.lines.size()); ++k) {
        TextLine& line = out.lines[k];
        int first = line.firstChar, end = line.endChar;
        if (first == end) {  // an empty line: the style of the "\n" that ends it or the one before
            first = end < n ? end : n - 1;
            end = first + 1;
        }
        for (int i = first; i < end; ++i) {
            const TextChar& c = out.chars[i];
            const Font& f = face(c);
            line.ascent = std::max(line.ascent, f.Ascent(c.size));
            line.descent = std::max(line.descent, -f.Descent(c.size));
            line.height = std::max(line.height, f.LineHeight(c.size));
        }
        // Spacing stretches the distance between lines but not the last line's own height. Three
        // lines of height 20 with spacing 1.5 have bottoms at 20, 50 and 80; truncated to a box of
        // 60, two are kept, height is 50 and preferredHeight remains 80.
        const float bottom = top + line.height;
        if (s.truncate && k < kept && bottom > boxHeight + eps) kept = k;
        if (k < kept) out.height = bottom;
        out.preferredHeight = bottom;
        top += line.height * spacing;
    }
    out.lines.resize(kept);

    // Alignment.
    const int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float blockTop = boxHeight;
    // Centres the kept lines: a block 40 high in a box of 100 starts at 70 and ends at 30. A block
    // taller than the box sticks out equally at both ends.
    if (row == 1) blockTop = (boxHeight + out.height) * 0.5f;
    if (row == 2) blockTop = out.height;
    top = blockTop;
    for (TextLine& line : out.lines) {
        line.baseline = top - line.ascent;
        line.x = column == 0 ? 0 : column == 1 ? (size.x - line.width) * 0.5f : size.x - line.width;
        top -= line.height * spacing;
    }
    for (int k = 0; k < kept; ++k) {  // a line's characters run up to the next line's first
        const TextLine& line = out.lines[k];
        // This range takes in the space or newline that ended the line, so those characters get a
        // line and an offset too.
        const int end = k + 1 < kept ? out.lines[k + 1].firstChar : line.endChar;
        for (int i = line.firstChar; i < end; ++i) {
            out.chars[i].line = k;
            out.chars[i].x += line.x;
        }
    }

    // Quads. Should the atlas move its glyphs while they are placed, the quads
    // already made are stale: make them again with every glyph now in it.
    const float ppu = s.pixelsPerUnit > 0 && std::isfinite(s.pixelsPerUnit) ? s.pixelsPerUnit : 1.0f;
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.quads.clear();
        // Read before any glyph is requested: should the atlas move during the second pass as
        // well, the stored value differs from the atlas's and the result shows as stale.
        out.atlasGeneration = atlas.Generation();
        for (const TextLine& line : out.lines) {
            for (int i = line.firstChar; i < line.endChar; ++i) {
                const TextChar& c = out.chars[i];
                // Newlines need no test, since a line's range ends before them.
                if (IsSpace(c.codePoint)) continue;
                const int px =
                    FontAtlas::RasterSize(std::min(static_cast<int>(std::lround(c.size * ppu)), kMaxGlyphPixels));
                if (px < 1) continue;
                const AtlasGlyph* g = atlas.Glyph(face(c), c.glyph, px);
                if (!g || g->width == 0) continue;
                // Converts atlas pixels to layout units and undoes the rounding of the raster
                // size. Size 20 at 1.5 pixels per unit is rasterised at 30, so one pixel is 0.667
                // units.
                const float k = c.size / static_cast<float>(px);
                TextQuad q;
                q.min.x = c.x + static_cast<float>(g->left) * k;
                q.max.x = q.min.x + static_cast<float>(g->width) * k;
                q.max.y = line.baseline + static_cast<float>(g->top) * k;
                q.min.y = q.max.y - static_cast<float>(g->height) * k;
                // Must come before the next Glyph() call, which may repack the atlas and so change
                // both the position behind g and the texture size.
                atlas.GlyphUv(*g, q.uv0, q.uv1);
                q.color = c.color;
                out.quads.push_back(q);
            }
        }
        if (atlas.Generation() == out.atlasGeneration) break;
    }
}

}  // namespace engine
