#pragma once
// HorizontalLayout: lays its active children out in a row, left to right in child
// order, `spacing` apart, the row centred on this rectangle's centre. Each child is
// placed by its anchored position (its anchors at the centre), keeping its own size
// and its vertical anchored position. The row is laid out again every frame, after the
// frame's work (LateUpdate), so children added or removed show in place; nothing is
// allocated.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class HorizontalLayout final : public Component {
public:
    ENGINE_COMPONENT(HorizontalLayout)

    float spacing = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("spacing", &HorizontalLayout::spacing);
    }

    /// Places the children now.
    void Layout();
    void LateUpdate() override { Layout(); }
};

}  // namespace engine
