/*
 * Sums the children's widths, fits its own rectangle to the sum if asked, then places each child
 * from the left end of the centred row.
 */
#include "engine/ui/HorizontalLayout.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(engine::HorizontalLayout)

namespace engine {

void HorizontalLayout::Layout()
{
    float total = 0;
    int count = 0;
    for (Node* child : GetNode().Children()) {
        Object& o = child->GetObject();
        const RectTransform* rt = o.ActiveSelf() && !o.IsDestroying() ? o.GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        // Runs before the width is read below, and recurses, so the innermost fitted rows settle
        // first.
        if (HorizontalLayout* inner = o.GetComponent<HorizontalLayout>(); inner && inner->fitWidth && inner->Enabled())
            inner->Layout();
        total += rt->Size().x;
        ++count;
    }
    if (count > 0) total += spacing * static_cast<float>(count - 1);
    // An empty row has a total of 0, so it shrinks to no width before the early return.
    if (fitWidth)
        if (RectTransform* own = GetObject().GetComponent<RectTransform>(); own && own->Size().x != total)
            own->SetSize(glm::vec2(total, own->Size().y));
    if (count == 0) return;
    float x = -total * 0.5f;
    for (Node* child : GetNode().Children()) {
        Object& o = child->GetObject();
        RectTransform* rt = o.ActiveSelf() && !o.IsDestroying() ? o.GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        const float w = rt->Size().x;
        const float y = rt->AnchoredPosition().y;  // read before the anchors move
        rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
        // Widths 100 and 50 with spacing 10 total 160: x starts at -80, and centred pivots land at
        // -30 and 55.
        const glm::vec2 at(x + w * rt->pivot.x, y);
        if (rt->AnchoredPosition() != at) rt->SetAnchoredPosition(at);
        x += w + spacing;
    }
}

}  // namespace engine
