#pragma once
// Ambiance::AmbiancesDef — the ambiance list and the special materials of a scene
// (definition asset), and the levels played with the fire variant.
//
//     {"$type": "AmbiancesDef",
//      "ambiances": ["defs/ambiances/Meadow.json", "defs/ambiances/Desert.json"],
//      "specialsMatRef": [{"id": "ground", "materialRef": "materials/GroundSpecial.json"}],
//      "fireLevels": [1], "fireLevelsPeriod": 4}
//
// Fire levels: a level index is played on fire when it is one of `fireLevels`; with
// a `fireLevelsPeriod` above 0 the list names positions within each run of that
// many levels, so the pattern repeats (period 4 with [1]: levels 1, 5, 9, ...). An
// empty list names no level, and every level is played without fire. The fire flag
// only changes what is shown for an ambiance that has a fire variant.
#include <stdexcept>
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
    /// Level indices played with the fire variant (see above).
    std::vector<int> fireLevels;
    /// Length of the repeating pattern of fireLevels; 0: the indices as they stand.
    int fireLevelsPeriod = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("ambiances", &AmbiancesDef::ambiances);
        f.Field("specialsMatRef", &AmbiancesDef::specialsMatRef);
        f.Field("fireLevels", &AmbiancesDef::fireLevels);
        f.Field("fireLevelsPeriod", &AmbiancesDef::fireLevelsPeriod);
    }

    const std::vector<engine::AssetRef<AmbianceDef>>& GetAmbiancesList() const { return ambiances; }

    /// A level is always coloured by one of the ambiances: an empty list is refused
    /// when read.
    void OnAfterDeserialize() const
    {
        if (ambiances.empty()) throw std::runtime_error("/ambiances must list at least one ambiance");
    }

    /// Whether level `levelIdx` is played with the fire variant. A negative index
    /// or period counts as no pattern match (a negative period is no period).
    bool IsFireLevel(int levelIdx) const;

private:
    std::vector<engine::AssetRef<AmbianceDef>> ambiances;
};

}  // namespace Ambiance
