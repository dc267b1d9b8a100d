/*
 * Stamps analytics events, holds them until initialisation and then appends them to a local file
 * as JSON lines. The public send methods each fill an Event and pass it to Receive, which adds the
 * level, cohort and time and either queues it or calls WriteEvent. WriteEvent numbers and
 * serialises the event, then AppendLine opens the file, rotates or repairs it if needed, and
 * writes. Initialize must read the last number on disk before anything is written, because
 * WriteEvent counts on from it.
 */
#include "publishing/sdk/StandInAnalyticsSdk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"

namespace VARN::Sdk {

namespace {

// At least one digit must follow the prefix: "level_12" passes, while "level_" and "level_3a" do
// not.
bool IsLevelString(const std::string& s)
{
    constexpr std::string_view prefix = "level_";
    if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

/// The seq of the last line of `text` that reads as an object with an integer seq, or 0.
std::int64_t LastSeqIn(const std::string& text)
{
    std::size_t end = text.size();
    // Walks backwards a line at a time, with `end` just past the current line. Empty lines, such
    // as the one after a final newline, and lines that do not parse are passed over, so half a
    // line at the end still lets the number before it be found.
    while (end > 0) {
        const std::size_t newline = text.rfind('\n', end - 1);
        const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
        if (begin < end) {
            const nlohmann::json j =
                nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                      text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
            if (j.is_object()) {
                const auto it = j.find("seq");
                if (it != j.end() && it->is_number_integer()) return it->get<std::int64_t>();
            }
        }
        if (newline == std::string::npos) break;
        end = newline;
    }
    return 0;
}

/// Closes `fd` on every path out.
struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0) ::close(fd);
    }
};

/// Writes all of `text` to `fd`; false with `error` set when it could not.
bool WriteAll(int fd, std::string_view text, std::string& error)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A write interrupted by a signal is simply tried again; a short write carries on from the
        // first byte not yet written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

StandInAnalyticsSdk::StandInAnalyticsSdk(Clock clock) : clock_(std::move(clock))
{
    // An empty std::function would throw when called, so Receive can rely on clock_ being
    // callable.
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

std::string StandInAnalyticsSdk::FilePath()
{
    return engine::Storage::PersistentDataPath() + "/" + FileName;
}

std::string StandInAnalyticsSdk::RotatedFilePath()
{
    return engine::Storage::PersistentDataPath() + "/" + RotatedFileName;
}

std::string StandInAnalyticsSdk::FormatTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the millisecond part within 0 to 999 even before
    // 1970: -1 ms becomes second -1 plus 999 ms.
    const auto ms = floor<milliseconds>(time.time_since_epoch());
    const auto seconds = floor<std::chrono::seconds>(ms);
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>((ms - seconds).count()));
    return buf;
}

void StandInAnalyticsSdk::Initialize()
{
    if (initialized_) {
        engine::Log::Warning("Analytics: the SDK is already initialised");
        return;
    }
    initialized_ = true;
    // Comes before the queue is written: with 17 as the last number on disk, the first queued
    // event gets 18.
    seq_ = std::max(seq_, LastSeqOnDisk());
    std::deque<Event> queued;
    queued.swap(queue_);
    // Goes straight to WriteEvent, since Receive would stamp these events again with the present
    // time, level and cohort.
    for (const Event& e : queued) WriteEvent(e);
    Event init;
    init.kind = Kind::INITIALIZE;
    Receive(std::move(init));
}

void StandInAnalyticsSdk::RequestTrackingAuthorization(TrackingAuthorizationListener& listener)
{
    listener.OnTrackingAuthorized();
}

void StandInAnalyticsSdk::SetBuildForAllPlatforms(const std::string& build)
{
    Event e;
    e.kind = Kind::BUILD;
    e.text = build;
    Receive(std::move(e));
}

void StandInAnalyticsSdk::SendProgressionEvent(ProgressionStatus status, const std::string& progression)
{
    Event e;
    e.text = progression;
    e.status = status;
    Receive(std::move(e));
}

void StandInAnalyticsSdk::SendProgressionEvent(ProgressionStatus status, const std::string& progression, int score)
{
    Event e;
    e.text = progression;
    e.status = status;
    e.score = score;
    Receive(std::move(e));
}

void StandInAnalyticsSdk::SetCohort(std::string cohort)
{
    cohort_ = std::move(cohort);
}

void StandInAnalyticsSdk::Receive(Event event)
{
    // Updated before the event is stamped, so a "level_3" event carries "level_3" itself. Other
    // progression strings leave the last level in place.
    if (event.kind == Kind::PROGRESSION && IsLevelString(event.text)) level_ = event.text;
    event.level = level_;
    event.cohort = cohort_;
    event.time = clock_();
    if (initialized_) {
        WriteEvent(event);
        return;
    }
    // The 257th waiting event pushes out the first. Numbers are given only on writing, so events
    // dropped here leave no gap in seq.
    if (queue_.size() >= MaxQueuedEvents) {
        queue_.pop_front();
        if (!queueOverflowLogged_) {
            queueOverflowLogged_ = true;
            engine::Log::Warning("Analytics: more than {0} events before initialisation; the oldest are dropped",
                                 MaxQueuedEvents);
        }
    }
    queue_.push_back(std::move(event));
}

void StandInAnalyticsSdk::WriteEvent(const Event& event)
{
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    const char* name = "progression";
    switch (event.kind) {
        case Kind::INITIALIZE:
            name = "initialize";
            parameters["platform"] = engine::ToString(engine::Device::Platform());
            break;
        case Kind::BUILD:
            name = "build";
            parameters["build"] = event.text;
            break;
        case Kind::PROGRESSION:
            parameters["status"] = ToString(event.status);
            parameters["progression"] = event.text;
            // Tests whether a score was given, not its value, so a score of 0 is still written.
            if (event.score) parameters["score"] = *event.score;
            break;
    }
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameters"] = std::move(parameters);
    line["level"] = event.level ? nlohmann::ordered_json(*event.level) : nlohmann::ordered_json(nullptr);
    line["cohort"] = event.cohort ? nlohmann::ordered_json(*event.cohort) : nlohmann::ordered_json(nullptr);
    // Counted before the write is tried, so a failed write uses up its number.
    line["seq"] = ++seq_;
    line["time"] = FormatTime(event.time);
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw. Line breaks inside strings are escaped, so the record stays on
    // one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    std::string failedPath;
    std::string error;
    if (AppendLine(text, failedPath, error)) {
        if (failing_) {
            engine::Log::Info("Analytics: writing {0} again ({1} events lost)", FilePath(), lostWhileFailing_);
            failing_ = false;
            lostWhileFailing_ = 0;
        }
        return;
    }
    // failing_ limits the warning to the first failure in a row; the count below goes on until a
    // write succeeds.
    if (!failing_) {
        engine::Log::Warning("Analytics: cannot write {0} ({1}); events are dropped until writing works again",
                             failedPath, error);
        failing_ = true;
    }
    ++lostWhileFailing_;
}

bool StandInAnalyticsSdk::AppendLine(const std::string& line, std::string& failedPath, std::string& error)
{
    const std::string path = FilePath();
    failedPath = path;
    // Read access is needed for the pread of the last byte, and O_APPEND places each write at the
    // end of the file.
    FileCloser file{::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (file.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(file.fd, &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool regular = S_ISREG(st.st_mode);
    // A file left ending in half a line (a crash, or another writer) gets that line
    // ended first, so the new one reads on its own.
    char last = '\n';
    const bool endLine = regular && st.st_size > 0 && ::pread(file.fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
    // Counts the newline that would end a half line. At 1048500 bytes a 76-byte line just fits,
    // while a 77-byte one rotates the file first. The size check keeps an empty file from being
    // rotated, so an oversized line still gets written.
    if (regular && st.st_size > 0 &&
        static_cast<std::uintmax_t>(st.st_size) + line.size() + (endLine ? 1 : 0) > MaxFileBytes) {
        ::close(file.fd);
        file.fd = -1;
        std::string moveError;
        if (!engine::Storage::MoveFile(path, RotatedFilePath(), &moveError)) {
            failedPath = RotatedFilePath();
            error = moveError;
            return false;
        }
        file.fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (file.fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        // st_size serves below as the length to cut back to, so it has to describe the new file.
        st.st_size = 0;
    } else if (endLine) {
        if (!WriteAll(file.fd, "\n", error)) return false;
        // The added newline now belongs to the part that is kept if the next write fails.
        ++st.st_size;
    }
    if (!WriteAll(file.fd, line, error)) {
        // Take back the part that went out, so the file holds whole lines only.
        if (regular) {
            const int cut = ::ftruncate(file.fd, st.st_size);
            (void)cut;
        }
        return false;
    }
    const int fd = file.fd;
    // Cleared before the explicit close, so FileCloser does not close the descriptor a second
    // time; closing here lets its error be reported.
    file.fd = -1;
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::int64_t StandInAnalyticsSdk::LastSeqOnDisk()
{
    std::int64_t last = 0;
    // The rotated file counts too: if it ends at 40 and the current file is missing or has no
    // readable number, the next line is 41.
    for (const std::string& path : {FilePath(), RotatedFilePath()}) {
        std::string text;
        if (engine::Storage::FileExists(path) && engine::Storage::ReadAllText(path, text))
            last = std::max(last, LastSeqIn(text));
    }
    return last;
}

}  // namespace VARN::Sdk
