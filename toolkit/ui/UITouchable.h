#pragma once
// Varn::Toolkit::UI::UITouchable — an invisible graphic whose whole rectangle
// catches touches: it puts nothing on screen (no triangles, skipped by the UI
// layer) and its own hit test always agrees, so every point of its rectangle is a
// hit (raycastTarget and canvas groups still apply, as for any graphic).
#include <glm/glm.hpp>

#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Graphic.h"

namespace Varn::Toolkit::UI {

class UITouchable final : public engine::Graphic {
public:
    ENGINE_COMPONENT(UITouchable)

    template <class F>
    static void Reflect(F& f)
    {
        engine::Graphic::Reflect(f);
    }

    void OnPopulateMesh(engine::VertexHelper& vh, const glm::vec4& color) override;
    bool DrawsNothing() const override { return true; }
    bool IsRaycastLocationValid(const glm::vec2& screenPoint) const override;
};

}  // namespace Varn::Toolkit::UI
