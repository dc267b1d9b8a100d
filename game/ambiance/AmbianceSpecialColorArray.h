#pragma once
// Ambiance::AmbianceSpecialColorArray — gives several material slots of the
// MeshRenderer on its own object the controller's shared special materials, one
// MaterialOverride per slot (on its first frame, unless autoApply is off).
//
// Without a renderer it does nothing. A special material that cannot be found (or
// no controller) logs "AmbianceSpecialColorArray failed to find special material id
// {0}" and stops at once, leaving the renderer unchanged. A slot outside the
// renderer's array (negative included) logs "AmbianceSpecialColorArray failed to set
// material at index {0}, renderer max index is {1}" and the other slots are still set.
#include <vector>

#include "engine/reflect/FieldsFwd.h"
#include "game/ambiance/AmbianceSpecialBase.h"
#include "game/ambiance/MaterialOverride.h"

namespace Ambiance {

class AmbianceSpecialColorArray : public AmbianceSpecialBase {
public:
    ENGINE_COMPONENT(AmbianceSpecialColorArray)

    template <class F>
    static void Reflect(F& f)
    {
        AmbianceSpecialBase::Reflect(f);
        f.Field("ids", &AmbianceSpecialColorArray::ids);
    }

    void Apply() override;

private:
    std::vector<MaterialOverride> ids;
};

}  // namespace Ambiance
