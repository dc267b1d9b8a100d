#pragma once
// VARN::Sdk::IAdvertisingInitializationListener — the answer to
// AdvertisingSdk::Initialize: exactly one of the two calls, later, on the main thread.
#include <string>

namespace VARN::Sdk {

/// Why an initialisation failed; the name (ToString) is what gets logged.
enum class AdvertisingInitializationError : int {
    INTERNAL_ERROR = 0,
    INVALID_ARGUMENT = 1,
    AD_BLOCKER_DETECTED = 2,
};
const char* ToString(AdvertisingInitializationError error);

class IAdvertisingInitializationListener {
public:
    virtual ~IAdvertisingInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdvertisingInitializationError error, const std::string& message) = 0;
};

}  // namespace VARN::Sdk
