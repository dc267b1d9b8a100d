#pragma once
// VARN::VarnSauce::Ads::AdCallback — receives the one result of a rewarded advert
// request, possibly inside the call that made the request.
#include <functional>

#include "publishing/ads/AdResult.h"

namespace VARN::VarnSauce::Ads {

using AdCallback = std::function<void(AdResult)>;

}  // namespace VARN::VarnSauce::Ads
