/*
 * Turns a widget's text into glyph quads, reusing the last layout while its inputs are unchanged.
 * OnPopulateMesh gathers the settings, compares them with what LayOut last recorded, lays out
 * again if they differ, then has EmitQuads shift the quads into local space. Relayout and
 * PreferredSize lay out unconditionally and overwrite the same record, so the next draw compares
 * against their result.
 */
#include "engine/ui/TextGraphic.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontAtlas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::TextGraphic)

std::shared_ptr<const Font> TextGraphic::LoadFace(const std::string& path, bool& warned) const
{
    // No path is a valid choice, so it gives null without a report.
    if (path.empty()) return nullptr;
    std::string error;
    std::shared_ptr<const Font> face = Font::Load(path, &error);
    if (!face && !warned) {
        warned = true;
        Log::Error("Text on {0}: cannot load the font {1}; the default face is used", GetObject().GetName(), error);
    }
    return face;
}

void TextGraphic::Settings(TextSettings& s, const glm::vec4& color) const
{
    // The path is stored before loading, so a font that fails is not tried again on each draw,
    // only when the path changes.
    if (font != loadedFontPath_) {
        loadedFontPath_ = font;
        loadedFont_ = LoadFace(font, fontWarned_);
    }
    if (boldFont != loadedBoldPath_) {
        loadedBoldPath_ = boldFont;
        loadedBold_ = LoadFace(boldFont, boldWarned_);
    }
    s.font = loadedFont_;
    s.boldFont = loadedBold_;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.color = color;
    const glm::vec3 scale = GetNode().LossyScale();
    // A mirrored scale of -2 gives 2, and a scale of 0 gives 0.001, so the layout never gets zero
    // pixels per unit.
    s.pixelsPerUnit = std::max(std::abs(scale.y), 1e-3f);
    // Runs last, so the widget can override anything set above.
    FillSettings(s);
}

bool TextGraphic::UpToDate(const TextSettings& s, glm::vec2 size) const
{
    const TextSettings& l = laidSettings_;
    // The generation check matters because the quads hold atlas coordinates, which go stale when
    // the glyphs move.
    return laidOut_ && size == laidSize_ && text == laidText_ && s.font == l.font && s.boldFont == l.boldFont &&
           s.fontSize == l.fontSize && s.lineSpacing == l.lineSpacing && s.alignment == l.alignment &&
           s.wrap == l.wrap && s.truncate == l.truncate && s.color == l.color && s.pixelsPerUnit == l.pixelsPerUnit &&
           s.richText == l.richText && autoSize == laidAutoSize_ && fontSizeMin == laidFontSizeMin_ &&
           layout_.atlasGeneration == FontAtlas::Instance().Generation();
}

void TextGraphic::LayOut(const TextSettings& s, glm::vec2 size)
{
    if (!autoSize) {
        TextLayout::Layout(text, s, size, layout_);
        laidFontSize_ = s.fontSize;
    } else {
        TextSettings fit = s;
        fit.wrap = false;
        // The smaller of the two, so a fontSizeMin above fontSize never enlarges the text. From 40
        // the tries go 40, 38, 36.1 and so on; the last is made at exactly this size, fitting or
        // not.
        const float smallest = std::min(fontSizeMin, s.fontSize);
        for (;;) {
            TextLayout::Layout(text, fit, size, layout_);
            const bool fits = layout_.preferredWidth <= size.x + 0.5f && layout_.preferredHeight <= size.y + 0.5f;
            if (fits || fit.fontSize <= smallest) break;
            fit.fontSize = std::max(smallest, fit.fontSize * 0.95f);
        }
        laidFontSize_ = fit.fontSize;
    }
    laidText_ = text;
    // Keeps the requested settings, not the shrunken ones; otherwise UpToDate would fail on every
    // draw of a shrunken text.
    laidSettings_ = s;
    laidSize_ = size;
    laidAutoSize_ = autoSize;
    laidFontSizeMin_ = fontSizeMin;
    laidOut_ = true;
}

const TextLayoutResult& TextGraphic::Relayout()
{
    laidOut_ = false;
    VertexHelper none;
    TextSettings s;
    Settings(s, DrawColor(1.0f));
    const RectTransform* rt = GetRectTransform();
    glm::vec2 size = rt ? rt->Size() : glm::vec2(0.0f);
    LayOut(s, size);
    return layout_;
}

glm::vec2 TextGraphic::PreferredSize()
{
    // With autoSize these are the measures of the last, possibly shrunken, try.
    Relayout();
    return {layout_.preferredWidth, layout_.preferredHeight};
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh, const glm::vec4& drawColor)
{
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    TextSettings s;
    Settings(s, drawColor);
    const glm::vec2 size = rt->Size();
    if (!UpToDate(s, size)) LayOut(s, size);
    EmitQuads(vh);
}

void TextGraphic::EmitQuad(VertexHelper& vh, const TextQuad& q, glm::vec2 offset, const glm::u8vec4& color)
{
    // Read before adding, so quads can follow others: with 4 vertices present the triangles are 4,
    // 5, 6 and 6, 7, 4.
    const std::uint32_t i = vh.VertexCount();
    vh.AddVert(offset + q.min, q.uv0, color);
    vh.AddVert(offset + glm::vec2(q.min.x, q.max.y), glm::vec2(q.uv0.x, q.uv1.y), color);
    vh.AddVert(offset + q.max, q.uv1, color);
    vh.AddVert(offset + glm::vec2(q.max.x, q.min.y), glm::vec2(q.uv1.x, q.uv0.y), color);
    vh.AddTriangle(i, i + 1, i + 2);
    vh.AddTriangle(i + 2, i + 3, i);
}

void TextGraphic::EmitQuads(VertexHelper& vh) const
{
    // Quads are relative to the rectangle's bottom-left corner; local space has its
    // origin at the pivot.
    const RectTransform* rt = GetRectTransform();
    const glm::vec2 origin = rt ? rt->Rect().Min() : glm::vec2(0.0f);
    for (const TextQuad& q : layout_.quads) EmitQuad(vh, q, origin, q.color);
}

std::shared_ptr<const Texture> TextGraphic::MainTexture() const
{
    return FontAtlas::Instance().Texture();
}

}  // namespace engine
