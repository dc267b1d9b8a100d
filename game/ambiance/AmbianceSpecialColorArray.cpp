/*
 * Applies several material overrides to one copy of the renderer's list and writes it back once,
 * after the loop. If two entries name the same slot, the later one wins.
 */
#include "game/ambiance/AmbianceSpecialColorArray.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "game/ambiance/AmbianceController.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbianceSpecialColorArray)

namespace Ambiance {

void AmbianceSpecialColorArray::Apply()
{
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    std::vector<std::shared_ptr<engine::Material>> mats = renderer->SharedMaterials();
    AmbianceController* controller = AmbianceController::Instance();
    for (const MaterialOverride& o : ids) {
        std::shared_ptr<engine::Material> mat = controller ? controller->GetSpecialMat(o.specialMatId) : nullptr;
        if (!mat) {
            engine::Log::ErrorAt(&GetObject(), "AmbianceSpecialColorArray failed to find special material id {0}",
                                 o.specialMatId);
            // Leaves before the write back, so the overrides already placed in the copy are
            // discarded as well and the renderer keeps its old materials.
            return;
        }
        // With two materials, slots 0 and 1 pass; slot 2 is logged and only that entry is skipped.
        if (o.rendererIdx >= 0 && static_cast<size_t>(o.rendererIdx) < mats.size()) {
            mats[static_cast<size_t>(o.rendererIdx)] = std::move(mat);
        } else {
            engine::Log::ErrorAt(&GetObject(),
                                 "AmbianceSpecialColorArray failed to set material at index {0}, renderer max index "
                                 "is {1}",
                                 o.rendererIdx, static_cast<int>(mats.size()) - 1);
        }
    }
    renderer->sharedMaterials = std::move(mats);
}

}  // namespace Ambiance
