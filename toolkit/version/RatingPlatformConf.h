#pragma once
// Varn::Toolkit::RatingPlatformConf — the store page to open on one platform.
#include <string>

#include "engine/platform/Device.h"

namespace Varn::Toolkit {

struct RatingPlatformConf {
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::string ratingUrl;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("platform", &RatingPlatformConf::platform);
        f.Field("ratingUrl", &RatingPlatformConf::ratingUrl);
    }
};

}  // namespace Varn::Toolkit
