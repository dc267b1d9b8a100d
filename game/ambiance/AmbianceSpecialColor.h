#pragma once
// Ambiance::AmbianceSpecialColor — puts the controller's shared special material
// `id` into material slot `matIdx` of the MeshRenderer on its own object (on its
// first frame, unless autoApply is off). The renderer then follows every later
// ambiance change without being touched again.
//
// Without a renderer on the object it does nothing. Without the special material
// (or without a controller) it logs "AmbianceSpecialColor failed to find special
// material id {0}". A slot outside the renderer's material array logs
// "AmbianceSpecialColor failed to set material at index {0}, renderer max index is
// {1}"; in both cases the renderer is left as it was.
#include <string>

#include "engine/reflect/FieldsFwd.h"
#include "game/ambiance/AmbianceSpecialBase.h"

namespace Ambiance {

class AmbianceSpecialColor : public AmbianceSpecialBase {
public:
    ENGINE_COMPONENT(AmbianceSpecialColor)

    /// Id of the special material to use.
    std::string id;

    template <class F>
    static void Reflect(F& f)
    {
        AmbianceSpecialBase::Reflect(f);
        f.Field("id", &AmbianceSpecialColor::id);
        f.Field("matIdx", &AmbianceSpecialColor::matIdx);
    }

    void Apply() override;

private:
    /// Material slot of the renderer to replace.
    int matIdx = 0;
};

}  // namespace Ambiance
