/*
 * Combines the enabled canvas groups from a component's object up to the root into one alpha and
 * two flags.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::CanvasGroup)

CanvasGroup::Effect CanvasGroup::EffectOn(const Component& component)
{
    Effect e;
    for (Node* n = &component.GetNode(); n; n = n->Parent()) {
        bool stop = false;
        for (Component* c : n->GetObject().Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c);
            if (!g || !g->Enabled()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            // Only noted here, since this object's remaining groups still count; the walk ends
            // before going to the parent.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace engine
