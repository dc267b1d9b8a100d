/*
 * Keeps the process's advertising SDK in one slot, which Get fills when it is empty and Set
 * replaces. Setting null empties it, so the next Get builds a new one. The ToString functions
 * answer UNKNOWN for a value outside their enum.
 */
#include "publishing/sdk/AdvertisingSdk.h"

#include "publishing/sdk/StandInAdvertisingSdk.h"

namespace VARN::Sdk {

namespace {
std::shared_ptr<AdvertisingSdk>& Installed()
{
    static std::shared_ptr<AdvertisingSdk> sdk;
    return sdk;
}
}  // namespace

std::shared_ptr<AdvertisingSdk> AdvertisingSdk::Get()
{
    std::shared_ptr<AdvertisingSdk>& sdk = Installed();
    if (!sdk) sdk = StandInAdvertisingSdk::Create(StandInAdvertisingSdk::FillState::Ready);
    // Returned by value, so a caller's copy keeps this SDK alive even if Set replaces it
    // meanwhile.
    return sdk;
}

void AdvertisingSdk::Set(std::shared_ptr<AdvertisingSdk> sdk)
{
    Installed() = std::move(sdk);
}

const char* ToString(AdvertisingInitializationError error)
{
    switch (error) {
        case AdvertisingInitializationError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case AdvertisingInitializationError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case AdvertisingInitializationError::AD_BLOCKER_DETECTED:
            return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

const char* ToString(AdvertisingShowResult result)
{
    switch (result) {
        case AdvertisingShowResult::FINISHED:
            return "FINISHED";
        case AdvertisingShowResult::SKIPPED:
            return "SKIPPED";
        case AdvertisingShowResult::FAILED:
            return "FAILED";
    }
    return "UNKNOWN";
}

}  // namespace VARN::Sdk
