#pragma once
// Ambiance::AmbiancesDef — the ambiance list and the special materials of a scene
// (definition asset).
//
//     {"$type": "AmbiancesDef",
//      "ambiances": ["defs/ambiances/Meadow.json", "defs/ambiances/Desert.json"],
//      "specialsMatRef": [{"id": "ground", "materialRef": "materials/GroundSpecial.json"}]}
#include <vector>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/ambiance/AmbianceDef.h"
#include "game/ambiance/SpecialMatDef.h"

namespace Ambiance {

class AmbiancesDef {
public:
    /// The special materials that exist, each copied once by the controller.
    std::vector<SpecialMatDef> specialsMatRef;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("ambiances", &AmbiancesDef::ambiances);
        f.Field("specialsMatRef", &AmbiancesDef::specialsMatRef);
    }

    const std::vector<engine::AssetRef<AmbianceDef>>& GetAmbiancesList() const { return ambiances; }

private:
    std::vector<engine::AssetRef<AmbianceDef>> ambiances;
};

}  // namespace Ambiance
