#pragma once
// Ambiance::SpecialMatDef — one special material: its id and the reference material
// the AmbianceController copies into the shared working material of that id.
#include <string>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/MaterialAsset.h"

namespace Ambiance {

struct SpecialMatDef {
    std::string id;
    engine::AssetRef<engine::MaterialAsset> materialRef;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("id", &SpecialMatDef::id);
        f.Field("materialRef", &SpecialMatDef::materialRef);
    }
};

}  // namespace Ambiance
