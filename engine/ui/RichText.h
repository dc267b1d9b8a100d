#pragma once
// RichText: the advanced text widget. Markup is always on: <b>…</b>,
// <color=#RRGGBB[AA]> or <color=NAME> … </color>, <size=N> … </size>. It can draw an
// outline: every glyph is first drawn `outlineWidth` canvas units out in eight
// directions in `outlineColor` (alpha multiplied by the widget's), then on top in
// its own colour.
#include "engine/ui/Text.h"

namespace engine {

enum class TextOverflowMode { Overflow, Truncate };

template <>
struct EnumNames<TextOverflowMode> {
    static constexpr std::pair<TextOverflowMode, const char*> values[] = {{TextOverflowMode::Overflow, "Overflow"},
                                                                          {TextOverflowMode::Truncate, "Truncate"}};
};

class RichText final : public TextGraphic {
public:
    ENGINE_COMPONENT(RichText)

    bool enableWordWrapping = true;
    TextOverflowMode overflowMode = TextOverflowMode::Overflow;
    FontStyle fontStyle = FontStyle::Normal;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    template <class F>
    static void Reflect(F& f)
    {
        TextGraphic::Reflect(f);
        f.Field("enableWordWrapping", &RichText::enableWordWrapping);
        f.Field("overflowMode", &RichText::overflowMode);
        f.Field("fontStyle", &RichText::fontStyle);
        f.Field("outlineWidth", &RichText::outlineWidth);
        f.Field("outlineColor", &RichText::outlineColor);
    }

protected:
    void FillSettings(TextSettings& s) const override;
    void EmitQuads(VertexHelper& vh) const override;
};

}  // namespace engine
