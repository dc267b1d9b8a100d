#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "publishing/sdk/StandInAnalyticsSdk.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace analytics_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using VARN::Sdk::ProgressionStatus;
using VARN::Sdk::StandInAnalyticsSdk;

constexpr const char* kFile = StandInAnalyticsSdk::FileName;
constexpr const char* kRotated = StandInAnalyticsSdk::RotatedFileName;

class StandInAnalyticsSdkTest : public ::testing::Test {
protected:
    // The initialize event carries the platform name, so it is pinned; otherwise the expected
    // "LinuxPlayer" would depend on where the tests run.
    StandInAnalyticsSdkTest() { engine::Device::SetPlatform(engine::RuntimePlatform::LinuxPlayer); }
    ~StandInAnalyticsSdkTest() override { engine::Device::ResetPlatform(); }

    /// A stand-in whose clock starts 2 ms before midnight of 2024-02-29 and moves on 1 ms a call.
    std::unique_ptr<StandInAnalyticsSdk> MakeSdk()
    {
        // Held by shared_ptr so that copies of the lambda advance one count. Call 1 gives
        // 23:59:59.998 and call 3 gives 00:00:00.000 on 1 March.
        auto ticks = std::make_shared<int>(0);
        return std::make_unique<StandInAnalyticsSdk>([ticks] {
            // 2024-03-01T00:00:00Z is 1709251200 s after the epoch.
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(1709251200000LL - 2 + (*ticks)++));
        });
    }

    /// Every line of `name`, each of which must read as JSON.
    std::vector<json> Lines(const char* name = kFile) const
    {
        std::vector<json> out;
        std::istringstream in(folder.Read(name));
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a bad line becomes a discarded value, so the check below can
            // print its text and the loop goes on.
            out.push_back(json::parse(line, nullptr, false));
            EXPECT_FALSE(out.back().is_discarded()) << line;
        }
        return out;
    }

    static std::vector<long long> Seqs(const std::vector<json>& lines)
    {
        std::vector<long long> out;
        for (const json& l : lines) out.push_back(l.at("seq").get<long long>());
        return out;
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
};

TEST_F(StandInAnalyticsSdkTest, EachEventIsOneLineWithItsLevelCohortSeqAndTime)
{
    auto sdk = MakeSdk();
    sdk->Initialize();
    sdk->SetBuildForAllPlatforms("1.4");
    sdk->SendProgressionEvent(ProgressionStatus::START, "level_3");
    sdk->SendProgressionEvent(ProgressionStatus::START, "game");
    // Changes what later lines carry but writes no line and uses no seq: the events on either side
    // are 4 and 5.
    sdk->SetCohort("B");
    sdk->SendProgressionEvent(ProgressionStatus::START, "level_bonus");  // not a level string
    sdk->SendProgressionEvent(ProgressionStatus::COMPLETE, "game", 1234);
    // The level applies to the very event that names it, and a FAIL sets it just as a START does.
    sdk->SendProgressionEvent(ProgressionStatus::FAIL, "level_12", -5);

    // Compared as parsed values, so key order and spacing don't matter, but an extra or missing
    // key does: the START lines must have no "score" at all.
    const json expected[] = {
        json::parse(R"({"name":"initialize","parameters":{"platform":"LinuxPlayer"},"level":null,"cohort":null,
                        "seq":1,"time":"2024-02-29T23:59:59.998Z"})"),
        json::parse(R"({"name":"build","parameters":{"build":"1.4"},"level":null,"cohort":null,
                        "seq":2,"time":"2024-02-29T23:59:59.999Z"})"),
        json::parse(R"({"name":"progression","parameters":{"status":"start","progression":"level_3"},
                        "level":"level_3","cohort":null,"seq":3,"time":"2024-03-01T00:00:00.000Z"})"),
        json::parse(R"({"name":"progression","parameters":{"status":"start","progression":"game"},
                        "level":"level_3","cohort":null,"seq":4,"time":"2024-03-01T00:00:00.001Z"})"),
        json::parse(R"({"name":"progression","parameters":{"status":"start","progression":"level_bonus"},
                        "level":"level_3","cohort":"B","seq":5,"time":"2024-03-01T00:00:00.002Z"})"),
        json::parse(R"({"name":"progression","parameters":{"status":"complete","progression":"game","score":1234},
                        "level":"level_3","cohort":"B","seq":6,"time":"2024-03-01T00:00:00.003Z"})"),
        json::parse(R"({"name":"progression","parameters":{"status":"fail","progression":"level_12","score":-5},
                        "level":"level_12","cohort":"B","seq":7,"time":"2024-03-01T00:00:00.004Z"})"),
    };
    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StandInAnalyticsSdkTest, ValuesAreWrittenAsJsonStrings)
{
    auto sdk = MakeSdk();
    sdk->Initialize();
    // An unescaped newline would split the event over two lines, which the count of two below
    // (initialize, then START) catches.
    const std::string awkward = "a\"b\\c\nd}{,";
    sdk->SetCohort(awkward);
    sdk->SendProgressionEvent(ProgressionStatus::START, awkward);
    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["cohort"], awkward);
    EXPECT_EQ(lines[1]["parameters"]["progression"], awkward);
}

TEST_F(StandInAnalyticsSdkTest, EventsBeforeInitializeAreQueuedThenWrittenInOrder)
{
    auto sdk = MakeSdk();
    sdk->SetCohort("A");
    sdk->SetBuildForAllPlatforms("2.0");
    sdk->SendProgressionEvent(ProgressionStatus::START, "level_1");
    EXPECT_FALSE(folder.Exists(kFile));
    // Two, not three: SetCohort is not an event.
    EXPECT_EQ(sdk->QueuedCount(), 2u);

    sdk->SetCohort("B");
    sdk->Initialize();
    EXPECT_EQ(sdk->QueuedCount(), 0u);
    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "build");
    EXPECT_EQ(lines[1]["parameters"]["progression"], "level_1");
    // Initialize writes the queue first and its own event last, so it gets seq 3.
    EXPECT_EQ(lines[2]["name"], "initialize");
    EXPECT_EQ(Seqs(lines), (std::vector<long long>{1, 2, 3}));
    // Queued events keep what held when they were received.
    EXPECT_EQ(lines[0]["cohort"], "A");
    EXPECT_EQ(lines[0]["time"], "2024-02-29T23:59:59.998Z");
    EXPECT_EQ(lines[2]["cohort"], "B");
    EXPECT_EQ(lines[2]["level"], "level_1");

    sdk->Initialize();
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Analytics: the SDK is already initialised"}));
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(StandInAnalyticsSdkTest, QueueBeforeInitializeKeepsTheNewestEvents)
{
    auto sdk = MakeSdk();
    // 259 events for 256 places: scores 1 to 3 are pushed out, with one warning for all three. The
    // warning text below spells out 256, so change it together with the constant.
    const int sent = static_cast<int>(StandInAnalyticsSdk::MaxQueuedEvents) + 3;
    for (int i = 1; i <= sent; ++i) sdk->SendProgressionEvent(ProgressionStatus::START, "game", i);
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Warning),
        (std::vector<std::string>{"Analytics: more than 256 events before initialisation; the oldest are dropped"}));
    sdk->Initialize();
    const std::vector<json> lines = Lines();
    // The 256 kept events plus initialize, which comes last; the newest queued event, score 259,
    // is therefore the last but one.
    ASSERT_EQ(lines.size(), StandInAnalyticsSdk::MaxQueuedEvents + 1);
    EXPECT_EQ(lines.front()["parameters"]["score"], 4);
    EXPECT_EQ(lines[lines.size() - 2]["parameters"]["score"], sent);
}

TEST_F(StandInAnalyticsSdkTest, SeqGoesOnFromTheFilesOfAnEarlierRun)
{
    struct Case {
        const char* label;
        const char* current;  // nullptr: no file
        const char* rotated;
        long long firstSeq;
    };
    // Numbering goes on from the highest seq in either file: 3 and 9 give 10. A cut-off last line
    // is passed over for the 41 before it, and a seq held as a string does not count, so that case
    // starts at 1.
    const Case cases[] = {
        {"last line of the file", "{\"seq\":40}\n{\"seq\":41}\n", nullptr, 42},
        {"half a line after a crash", "{\"seq\":40}\n{\"seq\":41}\n{\"name\":\"progr", nullptr, 42},
        {"rotated file only", nullptr, "{\"seq\":6}\n{\"seq\":7}\n", 8},
        {"the higher of the two", "{\"seq\":3}\n", "{\"seq\":9}\n", 10},
        {"nothing readable", "not json\n{\"seq\":\"5\"}\n", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove(folder.File(kFile), ec);
        fs::remove(folder.File(kRotated), ec);
        if (c.current) folder.Write(kFile, c.current);
        if (c.rotated) folder.Write(kRotated, c.rotated);

        auto sdk = MakeSdk();
        sdk->Initialize();
        sdk->SendProgressionEvent(ProgressionStatus::START, "game");
        std::vector<long long> seqs;  // of the lines this run wrote
        // Lines() would fail here on the broken lines that some cases put in the file.
        std::istringstream in(folder.Read(kFile));
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line, nullptr, false);
            // The lines put there by the case have no "name". After a cut-off line the first event
            // must start on a line of its own: joined to the half line it would not parse, and 42
            // would be missing from seqs.
            if (j.is_object() && j.contains("name")) seqs.push_back(j.at("seq").get<long long>());
        }
        EXPECT_EQ(seqs, (std::vector<long long>{c.firstSeq, c.firstSeq + 1}));
    }
}

// The file is filled with one line of padding to leave room for exactly the next
// line, or one byte less.
TEST_F(StandInAnalyticsSdkTest, FileRotatesBeforeALineWouldTakeItPastTheLimit)
{
    const auto filler = [](std::uintmax_t size) {
        const std::string head = "{\"seq\":9,\"pad\":\"";
        const std::string tail = "\"}\n";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    const auto sendOne = [this] {
        auto sdk = MakeSdk();
        sdk->SetBuildForAllPlatforms("1.0");  // queued, so its line is written first at Initialize
        sdk->Initialize();
    };
    // The length of the line the test sends, measured after a small filler.
    folder.Write(kFile, filler(100));
    sendOne();
    // The filler takes bytes 0 to 99, so the build line starts at 100, and the + 1 counts its
    // newline. The length holds for the later fillers because the build event is seq 10 after each
    // of them.
    const std::uintmax_t lineSize = folder.Read(kFile).find('\n', 100) + 1 - 100;
    ASSERT_GT(lineSize, 20u);

    const std::uintmax_t limit = StandInAnalyticsSdk::MaxFileBytes;
    folder.Write(kFile, filler(limit - lineSize));
    folder.Write(kRotated, "older\n");
    auto sdk = MakeSdk();
    sdk->SetBuildForAllPlatforms("1.0");
    sdk->Initialize();  // the build line fits exactly; the initialize line does not
    // The build line brings the file to exactly the limit and still goes in. The initialize line
    // then moves the whole file over "older" and starts a new one with seq 11.
    EXPECT_EQ(fs::file_size(folder.File(kRotated)), limit);
    EXPECT_EQ(Lines(kRotated).back()["name"], "build");
    EXPECT_EQ(Seqs(Lines()), (std::vector<long long>{11}));

    fs::remove(folder.File(kRotated));
    // With one byte more the build line would end at limit + 1, so the file is moved first: the
    // rotated file is the filler alone and both lines land in the new one.
    folder.Write(kFile, filler(limit - lineSize + 1));
    sendOne();
    EXPECT_EQ(folder.Read(kRotated), filler(limit - lineSize + 1));
    EXPECT_EQ(Seqs(Lines()), (std::vector<long long>{10, 11}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StandInAnalyticsSdkTest, WriteFailureIsLoggedOnceAndWritingResumes)
{
    // breakIt runs after Initialize has written a line, repair after three events have failed.
    // failedFile is the one the warning must name: the rotated file when the rename is what fails.
    struct Case {
        const char* label;
        std::function<void(const std::string& dir)> breakIt;
        std::function<void(const std::string& dir)> repair;
        const char* failedFile;
        std::string error;  // "{dir}" stands for the data folder
    };
    const std::vector<Case> cases = {
        {"folder removed", [](const std::string& d) { fs::remove_all(d); },
         [](const std::string& d) { fs::create_directories(d); }, kFile, "No such file or directory"},
        {"directory in the way",
         [](const std::string& d) {
             fs::remove(d + "/" + kFile);
             fs::create_directory(d + "/" + kFile);
         },
         [](const std::string& d) { fs::remove(d + "/" + kFile); }, kFile, "Is a directory"},
        {"disk full",
         [](const std::string& d) {
             // /dev/full can be opened but refuses writes, so this case fails at the write and not
             // at the open. The repair removes the link, not the device.
             fs::remove(d + "/" + kFile);
             fs::create_symlink("/dev/full", d + "/" + kFile);
         },
         [](const std::string& d) { fs::remove(d + "/" + kFile); }, kFile, "No space left on device"},
        {"directory in the way of rotation",
         [](const std::string& d) {
             // Filling the file makes the next event rotate it, and a directory under the rotated
             // name makes that rename fail.
             std::ofstream(d + "/" + kFile, std::ios::app) << std::string(StandInAnalyticsSdk::MaxFileBytes, 'x');
             fs::create_directory(d + "/" + kRotated);
         },
         [](const std::string& d) { fs::remove(d + "/" + kRotated); }, kRotated,
         "cannot rename {dir}/analytics.jsonl to {dir}/analytics.1.jsonl: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (std::string(c.label) == "disk full" && !fs::exists("/dev/full")) continue;
        // Each case gets a subfolder of its own, set as the data path before the SDK starts, so
        // nothing left by one case reaches the next.
        const std::string dir = folder.Path() + "/" + c.label;
        fs::create_directories(dir);
        engine::Storage::SetPersistentDataPath(dir);
        log.Clear();
        std::string error = c.error;
        for (std::size_t at; (at = error.find("{dir}")) != std::string::npos;) error.replace(at, 5, dir);

        auto sdk = MakeSdk();
        sdk->Initialize();
        c.breakIt(dir);
        for (int i = 0; i < 3; ++i) sdk->SendProgressionEvent(ProgressionStatus::START, "game");
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
                  (std::vector<std::string>{"Analytics: cannot write " + dir + "/" + c.failedFile + " (" + error +
                                            "); events are dropped until writing works again"}));

        c.repair(dir);
        // The first event to succeed reports the loss; the second shows that the report is not
        // repeated.
        sdk->SendProgressionEvent(ProgressionStatus::COMPLETE, "game", 7);
        sdk->SendProgressionEvent(ProgressionStatus::COMPLETE, "game", 8);
        EXPECT_EQ(log.Texts(engine::LogLevel::Info),
                  (std::vector<std::string>{"Analytics: writing " + dir + "/" + kFile + " again (3 events lost)"}));
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
        std::vector<long long> seqs;
        std::istringstream in(folder.Read(std::string(c.label) + "/" + kFile));
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line, nullptr, false);
            if (j.is_object()) seqs.push_back(j.at("seq").get<long long>());
        }
        // Guards the end() - 2 below. Initialize took seq 1 and the lost events 2 to 4, so 5 and 6
        // remain for the last two.
        ASSERT_GE(seqs.size(), 2u);
        // The lost events leave a gap in the numbering.
        EXPECT_EQ(std::vector<long long>(seqs.end() - 2, seqs.end()), (std::vector<long long>{5, 6}));
    }
    engine::Storage::SetPersistentDataPath(folder.Path());
}

TEST_F(StandInAnalyticsSdkTest, TrackingAuthorizationIsGrantedAtOnce)
{
    struct Recorder final : VARN::Sdk::TrackingAuthorizationListener {
        void OnTrackingNotDetermined() override { answers.push_back("not determined"); }
        void OnTrackingRestricted() override { answers.push_back("restricted"); }
        void OnTrackingDenied() override { answers.push_back("denied"); }
        void OnTrackingAuthorized() override { answers.push_back("authorized"); }
        std::vector<std::string> answers;
    } listener;
    auto sdk = MakeSdk();
    // Initialize has not been called, and the answers are read straight after this call, so the
    // listener must be answered before it returns.
    sdk->RequestTrackingAuthorization(listener);
    EXPECT_EQ(listener.answers, (std::vector<std::string>{"authorized"}));
}

}  // namespace
}  // namespace analytics_test
