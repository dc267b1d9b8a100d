#pragma once
// VARN::VarnSauce::Ads::AdResult — how one rewarded advert request ended.

namespace VARN::VarnSauce::Ads {

enum class AdResult : int {
    Finished = 0,  // the advert was watched to the end
    Skipped = 1,   // the player skipped it
    Failed = 2,    // showing it failed, or an error occurred
};

const char* ToString(AdResult result);

}  // namespace VARN::VarnSauce::Ads
