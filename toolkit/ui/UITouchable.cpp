/*
 * Registers an invisible graphic that adds no vertices yet accepts whatever point its hit test is
 * given, so it catches touches without drawing.
 */
#include "toolkit/ui/UITouchable.h"

#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UITouchable::OnPopulateMesh(engine::VertexHelper& vh, const glm::vec4& color)
{
    (void)vh;  // an empty mesh
    (void)color;
}

bool UITouchable::IsRaycastLocationValid(const glm::vec2& screenPoint) const
{
    (void)screenPoint;
    return true;
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UITouchable)
