#pragma once
// VARN::Sdk::AnalyticsSdk — what the publishing layer asks of an analytics SDK, and
// the one process-wide SDK it talks to.
//
// The game never calls an analytics SDK itself: the publishing layer turns the
// game's runs into progression events and sends them here. An SDK receives, all
// on the main thread and with nothing read back:
//
//   - Initialize(): starts the SDK. Events sent before it are queued by the SDK and
//     delivered once it has started; it is called once per process (the tracking
//     consent listener, VARN::VarnTrackingConsentListener, calls it on its first
//     frame, or on iOS once the player has answered the tracking prompt).
//   - RequestTrackingAuthorization(listener): iOS only; shows the system's tracking
//     prompt and later calls exactly one of the listener's four answers.
//   - SetBuildForAllPlatforms(build): the build string ("1.4") events are tagged with.
//   - SendProgressionEvent(status, progression[, score]): a progression event, status
//     START, COMPLETE or FAIL, one progression string ("level_3", "game") and an
//     optional integer score.
//   - SetCohort(cohort): a custom dimension, the player's A/B cohort, carried by every
//     later event.
//
// AnalyticsSdk::Get() answers the installed SDK; until something is installed with
// Set() it is a StandInAnalyticsSdk (publishing/sdk/StandInAnalyticsSdk.h), which
// writes the events to a file in the persistent data folder. A port installs its
// platform's SDK once at start-up; tests install a recorder and Set(nullptr) after.
#include <memory>
#include <string>

namespace VARN::Sdk {

enum class ProgressionStatus { START, COMPLETE, FAIL };

/// The status as events name it: "start", "complete", "fail".
const char* ToString(ProgressionStatus status);

/// The four answers to a tracking-authorisation request; the SDK calls exactly one
/// of them, on the main thread, possibly before RequestTrackingAuthorization returns.
class TrackingAuthorizationListener {
public:
    TrackingAuthorizationListener() = default;
    virtual ~TrackingAuthorizationListener() = default;
    TrackingAuthorizationListener(const TrackingAuthorizationListener&) = delete;
    TrackingAuthorizationListener& operator=(const TrackingAuthorizationListener&) = delete;

    virtual void OnTrackingNotDetermined() = 0;
    virtual void OnTrackingRestricted() = 0;
    virtual void OnTrackingDenied() = 0;
    virtual void OnTrackingAuthorized() = 0;

    /// Expires when the listener is destroyed. An SDK that answers in a later frame
    /// keeps this beside the listener and answers only while it has not expired.
    std::weak_ptr<const void> Liveness() const { return alive_; }

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void Initialize() = 0;
    virtual void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;
    virtual void SetBuildForAllPlatforms(const std::string& build) = 0;
    virtual void SendProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void SendProgressionEvent(ProgressionStatus status, const std::string& progression, int score) = 0;
    virtual void SetCohort(std::string cohort) = 0;

    /// The installed SDK; a StandInAnalyticsSdk made on first use when none is.
    static AnalyticsSdk& Get();
    /// Installs `sdk` for the whole process; nullptr goes back to a fresh stand-in,
    /// made when next asked.
    static void Set(std::shared_ptr<AnalyticsSdk> sdk);
};

}  // namespace VARN::Sdk
