/*
 * Draws a solid quad over the element's rectangle in its tinted colour, and lends the font atlas
 * and its white texel to graphics without a texture.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/FontAtlas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Graphic)

RectTransform* Graphic::GetRectTransform() const
{
    return RectTransform::Of(GetObject());
}

glm::vec4 Graphic::DrawColor(float groupAlpha) const
{
    glm::vec4 c = color * tintColor;
    c.a *= groupAlpha;
    return c;
}

void Graphic::OnPopulateMesh(VertexHelper& vh, const glm::vec4& drawColor)
{
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    UIRect r = rt->Rect();
    // Both corners get the same coordinate, so the whole quad samples one texel and only the
    // vertex colour shows.
    glm::vec2 uv = WhiteUv();
    vh.AddQuad(r.Min(), r.Max(), uv, uv, VertexHelper::ToBytes(drawColor));
}

std::shared_ptr<const Texture> Graphic::WhiteTexture()
{
    return FontAtlas::Instance().Texture();
}

glm::vec2 Graphic::WhiteUv()
{
    return FontAtlas::Instance().WhiteUv();
}

}  // namespace engine
