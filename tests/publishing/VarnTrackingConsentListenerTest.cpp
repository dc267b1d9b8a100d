/*
 * Runs the consent listener as a component in a real application, with a recording double in place
 * of the analytics SDK, and compares the names of the calls it makes, in order. The fixture
 * installs the double process-wide, and StartOn then sets the platform, adds the component and
 * steps one frame. Off iOS that frame must start the SDK by itself. On iOS it must lead to a
 * tracking request instead, and the test plays the system's part by answering through the listener
 * the double kept.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "publishing/VarnTrackingConsentListener.h"
#include "publishing/sdk/AnalyticsSdk.h"

namespace consent_test {
namespace {

using VARN::VarnTrackingConsentListener;
using VARN::Sdk::ProgressionStatus;
using VARN::Sdk::TrackingAuthorizationListener;

/// Writes down the calls it receives and keeps the listener of a request unanswered.
class RecordingAnalyticsSdk final : public VARN::Sdk::AnalyticsSdk {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    // Nothing is answered here, so the test decides when the answer comes and can check the state
    // while it is pending.
    void RequestTrackingAuthorization(TrackingAuthorizationListener& l) override
    {
        calls.push_back("RequestTrackingAuthorization");
        listener = &l;
    }
    void SetBuildForAllPlatforms(const std::string&) override { calls.push_back("SetBuildForAllPlatforms"); }
    void SendProgressionEvent(ProgressionStatus, const std::string&) override { calls.push_back("Progression"); }
    void SendProgressionEvent(ProgressionStatus, const std::string&, int) override { calls.push_back("Progression"); }
    void SetCohort(std::string) override { calls.push_back("SetCohort"); }

    std::vector<std::string> calls;
    // Not owned: it points at a component in the scene and is good while that object lives.
    // Clearing `calls` leaves it set, so a later round has to compare it with its own listener.
    TrackingAuthorizationListener* listener = nullptr;
};

class VarnTrackingConsentListenerTest : public ::testing::Test {
protected:
    VarnTrackingConsentListenerTest()
    {
        engine::Time::Reset();
        // Members are built before this body runs, so `sdk` is ready although it is declared
        // further down.
        VARN::Sdk::AnalyticsSdk::Set(sdk);
    }
    ~VarnTrackingConsentListenerTest() override
    {
        // The destructor's body runs before the members go, so the application and its listeners
        // are torn down with the double already uninstalled.
        VARN::Sdk::AnalyticsSdk::Set(nullptr);
        engine::Device::ResetPlatform();
        engine::Time::Reset();
    }

    /// A listener in the scene on `platform`, after its first frame.
    VarnTrackingConsentListener* StartOn(engine::RuntimePlatform platform)
    {
        engine::Device::SetPlatform(platform);
        auto* listener = app.GetScene().CreateObject("Consent")->AddComponent<VarnTrackingConsentListener>();
        EXPECT_TRUE(sdk->calls.empty());  // nothing before the first frame
        app.Step(1.0 / 60.0);
        return listener;
    }

    std::shared_ptr<RecordingAnalyticsSdk> sdk = std::make_shared<RecordingAnalyticsSdk>();
    engine::Application app;
};

TEST_F(VarnTrackingConsentListenerTest, OffIosTheSdkStartsOnTheFirstFrame)
{
    // Objects of earlier rounds stay in the scene and are stepped too. The single call expected in
    // a round therefore also shows that listeners already started do not start the SDK again.
    for (engine::RuntimePlatform p :
         {engine::RuntimePlatform::Android, engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::OSXEditor}) {
        SCOPED_TRACE(engine::ToString(p));
        sdk->calls.clear();
        StartOn(p);
        app.Step(1.0 / 60.0);
        EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Initialize"}));
    }
}

TEST_F(VarnTrackingConsentListenerTest, OnIosTheSdkStartsOnceAfterAnyAnswer)
{
    using Answer = void (TrackingAuthorizationListener::*)();
    // Pointers to members let one loop send the four answers. They share one expectation: the
    // answer decides when the SDK starts, not whether it does.
    const std::pair<const char*, Answer> answers[] = {
        {"not determined", &TrackingAuthorizationListener::OnTrackingNotDetermined},
        {"restricted", &TrackingAuthorizationListener::OnTrackingRestricted},
        {"denied", &TrackingAuthorizationListener::OnTrackingDenied},
        {"authorized", &TrackingAuthorizationListener::OnTrackingAuthorized},
    };
    for (const auto& [label, answer] : answers) {
        SCOPED_TRACE(label);
        sdk->calls.clear();
        VarnTrackingConsentListener* listener = StartOn(engine::RuntimePlatform::IPhonePlayer);
        app.Step(1.0 / 60.0);
        EXPECT_EQ(sdk->calls, (std::vector<std::string>{"RequestTrackingAuthorization"}));
        // Stops the test on a mismatch, since the answers below are called through this pointer.
        // Equality with the new listener also rules out one left from the previous round.
        ASSERT_EQ(sdk->listener, listener);

        (sdk->listener->*answer)();
        sdk->listener->OnTrackingDenied();  // a repeated or second answer starts nothing more
        EXPECT_EQ(sdk->calls, (std::vector<std::string>{"RequestTrackingAuthorization", "Initialize"}));
    }
}

}  // namespace
}  // namespace consent_test
