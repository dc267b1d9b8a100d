#pragma once
// VARN::Sdk::StandInAnalyticsSdk — the analytics SDK of the desktop build and of the
// tests: it sends nothing anywhere and writes every event it receives, as one JSON
// line, to "analytics.jsonl" in the persistent data folder (engine::Storage).
//
// A line is one object:
//
//   {"name":"progression","parameters":{"status":"complete","progression":"level_3","score":1234},
//    "level":"level_3","cohort":"B","seq":17,"time":"2024-05-01T12:34:56.789Z"}
//
//   name        "initialize" (parameters: "platform"), "build" ("build") or
//               "progression" ("status", "progression", and "score" when one was given)
//   level       the last "level_N" progression string received up to and including
//               this event, or null before the first
//   cohort      the value of the last SetCohort before this event, or null
//   seq         1, 2, 3 ... in the order lines are written. When the file (or its
//               rotated predecessor) already exists, numbering goes on after the
//               highest seq found in their last lines, so it stays monotonic across
//               runs. An event lost to a failed write still uses up its number: a gap
//               in seq marks lost events.
//   time        when the event was received, UTC, ISO 8601 with milliseconds
//
// Events received before Initialize() are queued in memory (at most MaxQueuedEvents;
// past that the oldest are dropped, with one warning) and written, in order, when
// Initialize() runs, before its own "initialize" line. A second Initialize() is
// ignored with a warning. SetCohort writes no line of its own.
//
// Each line is written and flushed to the operating system on its own, so a crash
// loses at most the event being written; a line that could be written only in part
// is cut off again, and a file found ending in half a line (an earlier crash) gets
// that line ended before the next one, so every new line reads on its own.
//
// Before a line would take the file past MaxFileBytes, the file is renamed to
// "analytics.1.jsonl" (replacing the previous one) and a new one begun; a line
// larger than the limit on its own still goes into a fresh file.
//
// A failed write (the folder gone, the disk full, a directory in the way) never
// reaches the game: the first is logged once as a warning naming the file, events
// are dropped until a write works again, and then one info line says so and how
// many were lost.
//
// RequestTrackingAuthorization grants at once: the listener's OnTrackingAuthorized
// runs before the call returns.
//
// Main thread only; events are rare (a few per run), so each one opens and closes
// the file.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "publishing/sdk/AnalyticsSdk.h"

namespace VARN::Sdk {

class StandInAnalyticsSdk final : public AnalyticsSdk {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr const char* RotatedFileName = "analytics.1.jsonl";
    static constexpr std::uintmax_t MaxFileBytes = 1048576;
    static constexpr std::size_t MaxQueuedEvents = 256;

    /// `clock` gives the time events are stamped with (the system clock by default).
    explicit StandInAnalyticsSdk(Clock clock = {});

    void Initialize() override;
    void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override;
    void SetBuildForAllPlatforms(const std::string& build) override;
    void SendProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void SendProgressionEvent(ProgressionStatus status, const std::string& progression, int score) override;
    void SetCohort(std::string cohort) override;

    bool IsInitialized() const { return initialized_; }
    /// Events waiting for Initialize().
    std::size_t QueuedCount() const { return queue_.size(); }
    /// The file lines go to, in the current persistent data folder.
    static std::string FilePath();
    static std::string RotatedFilePath();

    /// `time` as "2024-05-01T12:34:56.789Z".
    static std::string FormatTime(std::chrono::system_clock::time_point time);

private:
    enum class Kind { INITIALIZE, BUILD, PROGRESSION };
    struct Event {
        Kind kind = Kind::PROGRESSION;
        std::string text;  // build string, or progression string
        ProgressionStatus status = ProgressionStatus::START;
        std::optional<int> score;
        std::optional<std::string> level;
        std::optional<std::string> cohort;
        std::chrono::system_clock::time_point time;
    };

    void Receive(Event event);
    void WriteEvent(const Event& event);
    /// Appends one line; false with `error` set when it could not.
    bool AppendLine(const std::string& line, std::string& failedPath, std::string& error);
    /// The highest seq in the last readable lines of the file and its predecessor.
    static std::int64_t LastSeqOnDisk();

    Clock clock_;
    bool initialized_ = false;
    bool queueOverflowLogged_ = false;
    std::deque<Event> queue_;
    std::optional<std::string> level_;
    std::optional<std::string> cohort_;
    std::int64_t seq_ = 0;
    bool failing_ = false;
    std::int64_t lostWhileFailing_ = 0;
};

}  // namespace VARN::Sdk
