#pragma once
// Varn::Toolkit::RatingConf — the store rating pages, per platform (definition asset).
#include <vector>

#include "toolkit/version/RatingPlatformConf.h"

namespace Varn::Toolkit {

class RatingConf {
public:
    std::vector<RatingPlatformConf> platformsConf;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("platformsConf", &RatingConf::platformsConf);
    }
};

}  // namespace Varn::Toolkit
