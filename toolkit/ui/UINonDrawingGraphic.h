#pragma once
// Varn::Toolkit::UI::UINonDrawingGraphic — an invisible hit target: a graphic with
// an empty mesh that the UI layer never draws. The engine's graphics have no
// material or vertex rebuild requests to ignore (the layer asks every graphic for
// its triangles each frame); this one answers none, whatever its colour or tint,
// and keeps the base hit test (its rectangle).
#include <glm/glm.hpp>

#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Graphic.h"

namespace Varn::Toolkit::UI {

class UINonDrawingGraphic final : public engine::Graphic {
public:
    ENGINE_COMPONENT(UINonDrawingGraphic)

    template <class F>
    static void Reflect(F& f)
    {
        engine::Graphic::Reflect(f);
    }

    void OnPopulateMesh(engine::VertexHelper& vh, const glm::vec4& color) override;
    bool DrawsNothing() const override { return true; }
};

}  // namespace Varn::Toolkit::UI
