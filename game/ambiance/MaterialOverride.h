#pragma once
// Ambiance::MaterialOverride — one slot of an AmbianceSpecialColorArray: which
// renderer material slot gets which special material.
#include <string>

#include "engine/reflect/FieldsFwd.h"

namespace Ambiance {

struct MaterialOverride {
    /// Material slot of the renderer.
    int rendererIdx = 0;
    std::string specialMatId;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("rendererIdx", &MaterialOverride::rendererIdx);
        f.Field("specialMatId", &MaterialOverride::specialMatId);
    }
};

}  // namespace Ambiance
