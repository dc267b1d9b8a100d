#pragma once
// TextGraphic: what the two text widgets share. The text is laid out in the
// element's rectangle with the engine's text layout (engine/ui/text) and drawn from
// the shared glyph atlas. The layout is made again only when something it depends
// on changes (the text, the font and size, alignment, spacing, wrapping, the colour,
// the rectangle's size, the scale on screen, or the atlas moving its glyphs).
//
// With `autoSize` the text keeps to one line per line break of its own (no wrapping)
// and its size shrinks from fontSize, a step of 5 % at a time, until it fits the
// rectangle, down to fontSizeMin: a label keeps its place whatever the language.
//
// `font` names a TrueType file under the content root ("fonts/DejaVuSans.ttf");
// empty means the shipped default face. A font that cannot be loaded is reported
// once and the default face is used.
#include <memory>
#include <string>

#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class Font;

class TextGraphic : public Graphic {
public:
    ENGINE_COMPONENT(TextGraphic)

    std::string text;
    std::string font;
    /// The bold face (used by bold text and <b> markup); empty: the default bold face
    /// when `font` is empty, else `font` itself.
    std::string boldFont;
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    /// Shrink (without wrapping) to fit the rectangle, not below fontSizeMin.
    bool autoSize = false;
    float fontSizeMin = 10.0f;

    template <class F>
    static void Reflect(F& f)
    {
        Graphic::Reflect(f);
        f.Field("text", &TextGraphic::text);
        f.Field("font", &TextGraphic::font);
        f.Field("boldFont", &TextGraphic::boldFont);
        f.Field("fontSize", &TextGraphic::fontSize);
        f.Field("alignment", &TextGraphic::alignment);
        f.Field("lineSpacing", &TextGraphic::lineSpacing);
        f.Field("autoSize", &TextGraphic::autoSize);
        f.Field("fontSizeMin", &TextGraphic::fontSizeMin);
    }

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    /// The layout as of the last frame drawn (or made now by Relayout).
    const TextLayoutResult& Layout() const { return layout_; }
    /// Lays the text out now for its current rectangle.
    const TextLayoutResult& Relayout();
    /// The width and height the text needs with no wrapping.
    glm::vec2 PreferredSize();

    void OnPopulateMesh(VertexHelper& vh, const glm::vec4& color) override;
    /// The size the text was laid out at (fontSize unless autoSize shrank it).
    float LaidFontSize() const { return laidFontSize_; }
    std::shared_ptr<const Texture> MainTexture() const override;

protected:
    /// How this widget lays its text out (wrapping, truncation, markup, style).
    virtual void FillSettings(TextSettings& settings) const = 0;
    /// Adds the glyph quads to `vh` (a widget may add more, like an outline).
    virtual void EmitQuads(VertexHelper& vh) const;
    static void EmitQuad(VertexHelper& vh, const TextQuad& q, glm::vec2 offset, const glm::u8vec4& color);

    TextLayoutResult layout_;

private:
    bool UpToDate(const TextSettings& s, glm::vec2 size) const;
    /// Lays the text out for `s` in `size` (shrinking with autoSize) and keeps what
    /// the layout was made from.
    void LayOut(const TextSettings& s, glm::vec2 size);
    std::shared_ptr<const Font> LoadFace(const std::string& path, bool& warned) const;
    void Settings(TextSettings& s, const glm::vec4& color) const;

    // What the current layout was made from.
    std::string laidText_;
    TextSettings laidSettings_;
    glm::vec2 laidSize_{-1.0f};
    bool laidOut_ = false;
    bool laidAutoSize_ = false;
    float laidFontSizeMin_ = 0;
    float laidFontSize_ = 0;
    mutable bool fontWarned_ = false, boldWarned_ = false;
    mutable std::string loadedFontPath_, loadedBoldPath_;
    mutable std::shared_ptr<const Font> loadedFont_, loadedBold_;
};

}  // namespace engine
