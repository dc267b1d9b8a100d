/*
 * Counts the children that take a cell, then places them in a second walk, since centring a short
 * last row needs the count.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(engine::GridLayout)

namespace engine {

namespace {

// Null means the child takes no cell and leaves no gap.
RectTransform* Placed(Node* child)
{
    Object& o = child->GetObject();
    return o.ActiveSelf() && !o.IsDestroying() ? o.GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void GridLayout::Layout()
{
    // Keeps the division below defined for columns of 0 or less.
    const int cols = std::max(1, columns);
    int count = 0;
    for (Node* child : GetNode().Children())
        if (Placed(child)) ++count;
    int index = 0;
    for (Node* child : GetNode().Children()) {
        RectTransform* rt = Placed(child);
        if (!rt) continue;
        const int row = index / cols, col = index % cols;
        // Five children in two columns leave min(2, 5 - 4) = 1 for row 2, whose cell is centred at
        // x = 0.
        const int inRow = std::min(cols, count - row * cols);
        const float rowWidth = static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
        const glm::vec2 at(-rowWidth * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                           -static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y * 0.5f);
        // Set before the size and position, which both depend on the anchors.
        rt->anchorMin = rt->anchorMax = glm::vec2(0.5f, 1.0f);
        rt->pivot = glm::vec2(0.5f);
        if (rt->sizeDelta != cellSize) rt->SetSize(cellSize);
        if (rt->AnchoredPosition() != at) rt->SetAnchoredPosition(at);
        ++index;
    }
}

}  // namespace engine
