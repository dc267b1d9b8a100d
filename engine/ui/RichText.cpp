/*
 * Maps the widget's own options to layout settings and adds an outline pass beneath the glyph
 * quads that the shared text base lays out and draws.
 */
#include "engine/ui/RichText.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Font.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::RichText)

void RichText::FillSettings(TextSettings& s) const
{
    s.wrap = enableWordWrapping;
    s.truncate = overflowMode == TextOverflowMode::Truncate;
    s.richText = true;
    if (fontStyle == FontStyle::Bold) {
        // The chosen face goes into both slots, so <b> markup inside bold text keeps the same
        // face.
        s.font = s.boldFont ? s.boldFont : (s.font ? s.font : Font::DefaultBold());
        s.boldFont = s.font;
    }
}

void RichText::EmitQuads(VertexHelper& vh) const
{
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        const RectTransform* rt = GetRectTransform();
        const glm::vec2 origin = rt ? rt->Rect().Min() : glm::vec2(0.0f);
        // 0.7071 is about 1/√2, so diagonal copies lie as far out as straight ones: width 2 gives
        // k ≈ 1.41 on each axis, a distance of 2.
        const float d = outlineWidth, k = outlineWidth * 0.7071f;
        const glm::vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const TextQuad& q : layout_.quads) {
            glm::vec4 c = outlineColor;
            c.a *= static_cast<float>(q.color.a) / 255.0f;
            const glm::u8vec4 bytes = VertexHelper::ToBytes(c);
            for (const glm::vec2& o : offsets) EmitQuad(vh, q, origin + o, bytes);
        }
    }
    TextGraphic::EmitQuads(vh);
}

}  // namespace engine
