/*
 * Turns SDK calls into strings appended to one vector, so their order across methods is kept and a
 * test can compare them whole. AnalyticsInstall creates the recorder and sets it as the current
 * SDK; the test then reads what arrived through its sdk member.
 */
#pragma once
// An analytics SDK that records what it is told, one line per call
// ("start level_1", "fail game 1234", "build 0.1", "cohort B", "initialize"),
// installed for the whole process while an AnalyticsInstall lives.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "publishing/sdk/AnalyticsSdk.h"

namespace testing_support {

class RecordingAnalyticsSdk final : public VARN::Sdk::AnalyticsSdk {
public:
    void Initialize() override { calls.push_back("initialize"); }
    void RequestTrackingAuthorization(VARN::Sdk::TrackingAuthorizationListener& listener) override
    {
        // Recorded before the answer, so calls the listener makes in turn come after "tracking".
        calls.push_back("tracking");
        listener.OnTrackingAuthorized();
    }
    void SetBuildForAllPlatforms(const std::string& build) override { calls.push_back("build " + build); }
    void SendProgressionEvent(VARN::Sdk::ProgressionStatus status, const std::string& progression) override
    {
        calls.push_back(std::string(VARN::Sdk::ToString(status)) + " " + progression);
    }
    void SendProgressionEvent(VARN::Sdk::ProgressionStatus status, const std::string& progression, int score) override
    {
        calls.push_back(std::string(VARN::Sdk::ToString(status)) + " " + progression + " " + std::to_string(score));
    }
    void SetCohort(std::string cohort) override { calls.push_back("cohort " + cohort); }

    /// The progression lines only.
    std::vector<std::string> Progressions() const
    {
        std::vector<std::string> out;
        // The prefixes must match the words ToString gives; a status with another word would be
        // left out without an error.
        for (const std::string& c : calls)
            if (c.starts_with("start ") || c.starts_with("complete ") || c.starts_with("fail ")) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
};

class AnalyticsInstall {
public:
    AnalyticsInstall() : sdk(std::make_shared<RecordingAnalyticsSdk>()) { VARN::Sdk::AnalyticsSdk::Set(sdk); }
    // Leaves no SDK set, whatever was there before, so the lifetimes of two installs should not
    // overlap.
    ~AnalyticsInstall() { VARN::Sdk::AnalyticsSdk::Set(nullptr); }
    AnalyticsInstall(const AnalyticsInstall&) = delete;
    AnalyticsInstall& operator=(const AnalyticsInstall&) = delete;

    std::shared_ptr<RecordingAnalyticsSdk> sdk;
};

}  // namespace testing_support
