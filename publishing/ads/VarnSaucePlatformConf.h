#pragma once
// VARN::VarnSauce::VarnSaucePlatformConf — the advertising set-up of one platform
// (a value record of VarnSauceDef). An empty gameId leaves adverts uninitialised on
// that platform.
#include <string>

namespace VARN::VarnSauce {

struct VarnSaucePlatformConf {
    std::string rewardedPlacementId = "rewardedVideo";
    std::string simplePlacementId = "video";   // interstitials are never shown
    std::string bannerPlacementId = "banner";  // banners are never shown
    std::string gameId;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("rewardedPlacementId", &VarnSaucePlatformConf::rewardedPlacementId);
        f.Field("simplePlacementId", &VarnSaucePlatformConf::simplePlacementId);
        f.Field("bannerPlacementId", &VarnSaucePlatformConf::bannerPlacementId);
        f.Field("gameId", &VarnSaucePlatformConf::gameId);
    }
};

}  // namespace VARN::VarnSauce
