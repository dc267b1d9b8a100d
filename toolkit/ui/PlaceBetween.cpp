/*
 * Centres the node between two referenced nodes: x positions 2 and 6 put it at 4.
 */
#include "toolkit/ui/PlaceBetween.h"

#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void PlaceBetween::Place()
{
    const engine::Node* a = obj1.Get();
    const engine::Node* b = obj2.Get();
    if (!a || !b) return;
    GetNode().SetPosition((a->Position() + b->Position()) * 0.5f);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::PlaceBetween)
