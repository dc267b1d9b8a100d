#pragma once
// GridLayout: lays its active children out in rows of `columns` cells of `cellSize`,
// `spacing` apart, left to right then top to bottom in child order, from the top of
// this rectangle, each row centred horizontally (a last, shorter row too). Each child
// is placed by its anchored position (its anchors at the rectangle's top centre) and
// sized to the cell. Laid out again every frame after the frame's work (LateUpdate),
// so children added or removed show in place; nothing is allocated.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class GridLayout final : public Component {
public:
    ENGINE_COMPONENT(GridLayout)

    int columns = 2;
    glm::vec2 cellSize{200, 100};
    glm::vec2 spacing{0, 0};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("columns", &GridLayout::columns);
        f.Field("cellSize", &GridLayout::cellSize);
        f.Field("spacing", &GridLayout::spacing);
    }

    /// Places the children now.
    void Layout();
    void LateUpdate() override { Layout(); }
};

}  // namespace engine
