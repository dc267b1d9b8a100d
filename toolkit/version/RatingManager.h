#pragma once
// Varn::Toolkit::RatingManager — opens the store page where the player rates the
// game, chosen by the platform the game runs on (the interface for a rate button).
#include "engine/reflect/AssetRef.h"
#include "toolkit/pooling/UniqueInstance.h"
#include "toolkit/version/RatingConf.h"

namespace Varn::Toolkit {

class RatingManager : public UniqueInstance<RatingManager> {
public:
    ENGINE_COMPONENT(RatingManager)

    engine::AssetRef<RatingConf> conf;

    /// Opens the rating page of the current platform: the first entry of
    /// conf.platformsConf for it. False, with an error logged, when there is none.
    bool OpenRating();
    /// OpenRating on the registered manager; an error when there is none.
    static void TryOpenRating();

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("conf", &RatingManager::conf);
    }
};

}  // namespace Varn::Toolkit
