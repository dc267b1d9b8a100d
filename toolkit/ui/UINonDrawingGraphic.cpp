/*
 * Registers an invisible graphic whose mesh callback leaves the vertex helper untouched, so it
 * contributes no triangles.
 */
#include "toolkit/ui/UINonDrawingGraphic.h"

#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void UINonDrawingGraphic::OnPopulateMesh(engine::VertexHelper& vh, const glm::vec4& color)
{
    (void)vh;  // an empty mesh
    (void)color;
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UINonDrawingGraphic)
