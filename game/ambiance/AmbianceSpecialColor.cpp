/*
 * Replaces one entry in a copy of the renderer's material list and then assigns the whole list
 * back. The checks come before that assignment, so a failed one changes nothing.
 */
#include "game/ambiance/AmbianceSpecialColor.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "game/ambiance/AmbianceController.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbianceSpecialColor)

namespace Ambiance {

void AmbianceSpecialColor::Apply()
{
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    AmbianceController* controller = AmbianceController::Instance();
    // A missing controller and an unknown id both give null here and share one error message.
    std::shared_ptr<engine::Material> mat = controller ? controller->GetSpecialMat(id) : nullptr;
    if (!mat) {
        engine::Log::ErrorAt(&GetObject(), "AmbianceSpecialColor failed to find special material id {0}", id);
        return;
    }
    std::vector<std::shared_ptr<engine::Material>> mats = renderer->SharedMaterials();
    // The negative test must come first, since the cast would turn -1 into a huge index. For an
    // empty list the message reports a max index of -1.
    if (matIdx < 0 || static_cast<size_t>(matIdx) >= mats.size()) {
        engine::Log::ErrorAt(&GetObject(),
                             "AmbianceSpecialColor failed to set material at index {0}, renderer max index is {1}",
                             matIdx, static_cast<int>(mats.size()) - 1);
        return;
    }
    mats[static_cast<size_t>(matIdx)] = std::move(mat);
    renderer->sharedMaterials = std::move(mats);
}

}  // namespace Ambiance
