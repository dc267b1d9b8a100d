#pragma once
// VARN::VarnSauce::VarnSauceDef — the advertising definition asset
// (content/defs/VarnSauce.json, "$type": "VarnSauceDef"), read by
// VarnAdNetworkProvider: the game identifier and placements per platform, and how
// the advertising SDK is initialised. A platform configuration left out of the
// content has an empty gameId, which leaves adverts uninitialised on that platform.
#include "publishing/ads/VarnSaucePlatformConf.h"

namespace VARN::VarnSauce {

class VarnSauceDef {
public:
    VarnSaucePlatformConf androidConf;
    VarnSaucePlatformConf iosConf;
    bool testMode = false;
    /// Passed to the SDK's initialisation: load placements one by one.
    bool enablePerPlacementLoad = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("androidConf", &VarnSauceDef::androidConf);
        f.Field("iosConf", &VarnSauceDef::iosConf);
        f.Field("testMode", &VarnSauceDef::testMode);
        f.Field("enablePerPlacementLoad", &VarnSauceDef::enablePerPlacementLoad);
    }
};

}  // namespace VARN::VarnSauce
