#pragma once
// VARN::Sdk::IAdvertisingShowListener — what a registered show listener hears about
// the adverts the SDK shows: every registered listener receives every notification.
#include <string>

namespace VARN::Sdk {

/// How a shown advert ended.
enum class AdvertisingShowResult : int {
    FINISHED = 0,  // watched to the end
    SKIPPED = 1,   // closed by the player before the end
    FAILED = 2,    // could not be shown
};
const char* ToString(AdvertisingShowResult result);

class IAdvertisingShowListener {
public:
    virtual ~IAdvertisingShowListener() = default;
    /// A placement has an advert loaded.
    virtual void OnAdvertisingReady(const std::string& placementId) = 0;
    /// The advert of a placement is on screen.
    virtual void OnAdvertisingStart(const std::string& placementId) = 0;
    /// The advert of a placement has gone: watched, skipped or failed.
    virtual void OnAdvertisingFinish(const std::string& placementId, AdvertisingShowResult result) = 0;
    /// Something went wrong with the advert being shown.
    virtual void OnAdvertisingError(const std::string& message) = 0;
};

}  // namespace VARN::Sdk
