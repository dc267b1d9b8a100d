#pragma once
// HorizontalLayout: lays its active children out in a row, left to right in child
// order, `spacing` apart, the row centred on this rectangle's centre. Each child is
// placed by its anchored position (its anchors at the centre), keeping its own size
// and its vertical anchored position. The row is laid out again every frame, after the
// frame's work (LateUpdate), so children added or removed show in place; nothing is
// allocated.
//
// With `fitWidth` the rectangle takes the width of its row (its height stays), so a
// row inside another row takes only the room its children need; a row lays out such
// fitted child rows before itself, so a nest of rows is right within the frame.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class HorizontalLayout final : public Component {
public:
    ENGINE_COMPONENT(HorizontalLayout)

    float spacing = 0;
    bool fitWidth = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("spacing", &HorizontalLayout::spacing);
        f.Field("fitWidth", &HorizontalLayout::fitWidth);
    }

    /// Places the children now.
    void Layout();
    void LateUpdate() override { Layout(); }
};

}  // namespace engine
