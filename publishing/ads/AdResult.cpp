/*
 * Turns an advert result into its name; a number cast to the enum with no matching enumerator
 * gives "Unknown".
 */
#include "publishing/ads/AdResult.h"

namespace VARN::VarnSauce::Ads {

const char* ToString(AdResult result)
{
    switch (result) {
        case AdResult::Finished:
            return "Finished";
        case AdResult::Skipped:
            return "Skipped";
        case AdResult::Failed:
            return "Failed";
    }
    return "Unknown";
}

}  // namespace VARN::VarnSauce::Ads
