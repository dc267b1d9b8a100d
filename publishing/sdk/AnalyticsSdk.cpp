/*
 * Keeps the process's analytics SDK in one slot, filled by Get on demand and replaced by Set.
 */
#include "publishing/sdk/AnalyticsSdk.h"

#include <utility>

#include "publishing/sdk/StandInAnalyticsSdk.h"

namespace VARN::Sdk {

namespace {
std::shared_ptr<AnalyticsSdk>& Installed()
{
    static std::shared_ptr<AnalyticsSdk> sdk;
    return sdk;
}
}  // namespace

const char* ToString(ProgressionStatus status)
{
    switch (status) {
        case ProgressionStatus::START:
            return "start";
        case ProgressionStatus::COMPLETE:
            return "complete";
        case ProgressionStatus::FAIL:
            return "fail";
    }
    return "unknown";
}

AnalyticsSdk& AnalyticsSdk::Get()
{
    std::shared_ptr<AnalyticsSdk>& sdk = Installed();
    if (!sdk) sdk = std::make_shared<StandInAnalyticsSdk>();
    // The slot keeps the ownership, so the reference may dangle after Set; ask Get again rather
    // than store it.
    return *sdk;
}

void AnalyticsSdk::Set(std::shared_ptr<AnalyticsSdk> sdk)
{
    Installed() = std::move(sdk);
}

}  // namespace VARN::Sdk
