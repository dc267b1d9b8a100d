// The saved file survives being killed at any moment. save_crash_child saves a growing
// record in a loop through the game's own save path and acknowledges each durable
// save; this test kills it with SIGKILL at random moments and after each kill reads
// the file with the game's reader: it must load, hold at least the last acknowledged
// coin count, and leave at most one temporary file beside it (never a kept-aside
// unreadable one).
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "game/app/SavedData.h"
#include "game/app/SavedDataTUType.h"
#include "toolkit/saveddata/PersitantDataUtils.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// One run of the child: started, read from until `lifetime` is over, then killed.
struct ChildRun {
    bool started = false;       // the child printed "start" (its record loaded)
    std::int64_t lastAck = -1;  // -1: nothing acknowledged
    int acks = 0;
    bool diedOnItsOwn = false;
    std::string otherOutput;  // anything that is not an acknowledgement
};

void TakeLines(std::string& pending, ChildRun& run)
{
    size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        if (line.rfind("ack ", 0) == 0) {
            run.lastAck = std::stoll(line.substr(4));
            ++run.acks;
        } else if (line.rfind("start ", 0) == 0) {
            run.started = true;
        } else {
            run.otherOutput += line + "\n";
        }
    }
}

/// Starts the child and kills it `lifetime` after its start (`duringStartUp`) or after
/// its "start" line (the record loaded, the saves beginning).
ChildRun RunAndKill(const std::string& dataDir, bool duringStartUp, std::chrono::microseconds lifetime)
{
    ChildRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string exe = TF_SAVE_CRASH_CHILD_EXE;
    std::string dir = dataDir;
    char* argv[] = {exe.data(), dir.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        run.otherOutput = "could not start " + exe;
        run.diedOnItsOwn = true;
        return run;
    }
    std::string pending;
    char buf[4096];
    // Waiting for the "start" line is bounded too, in case the child hangs.
    auto deadline = Clock::now() + (duringStartUp ? lifetime : std::chrono::microseconds(5000000));
    bool open = true;
    while (open) {
        if (!duringStartUp && run.started) {
            deadline = Clock::now() + lifetime;
            duringStartUp = true;  // the deadline is set
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd p{fds[0], POLLIN, 0};
        if (ppoll(&p, 1, &ts, nullptr) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            open = false;  // the child ended before it was killed
            run.diedOnItsOwn = true;
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        TakeLines(pending, run);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Acknowledgements already in the pipe were printed after their saves were durable.
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) pending.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    TakeLines(pending, run);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) run.diedOnItsOwn = true;
    return run;
}

/// A folder of its own for the child's file: in memory when the system has /dev/shm
/// (a kill does not lose what the page cache holds, so the disk's sync time would only
/// make fewer saves per run), else under the temp folder.
class CrashFolder {
public:
    CrashFolder()
    {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "tf-crash-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~CrashFolder()
    {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
        engine::Storage::SetPersistentDataPath(previous_);
    }
    const std::string& Path() const { return path_; }

private:
    std::string previous_ = engine::Storage::PersistentDataPath();
    std::string path_;
};

TEST(SaveCrashTest, KilledAtRandomMomentsTheSavedFileKeepsEveryAcknowledgedSave)
{
    CrashFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    engine::Storage::SetPersistentDataPath(folder.Path());  // where the reader looks
    const std::string dataDir = folder.Path();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // One run in eight dies at any moment of its start-up (loading, making the first
    // file); the others live up to 10 ms of saving, killed in the middle of one.
    std::uniform_int_distribution<int> startUpUs(0, 30000);
    std::uniform_int_distribution<int> savingUs(0, 10000);
    std::uniform_int_distribution<int> oneIn(0, 7);
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int kKills = 200;
    std::int64_t best = -1;  // the highest count acknowledged so far, over all runs
    int totalAcks = 0;
    int runsWithAcks = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const bool duringStartUp = oneIn(random) == 0;
        const ChildRun run = RunAndKill(
            dataDir, duringStartUp, std::chrono::microseconds(duringStartUp ? startUpUs(random) : savingUs(random)));
        ASSERT_FALSE(run.diedOnItsOwn) << run.otherOutput;
        totalAcks += run.acks;
        runsWithAcks += run.acks > 0;
        if (run.lastAck > best) best = run.lastAck;

        std::optional<::SavedData> record;
        engine::LogCapture log;
        const auto outcome = Varn::Toolkit::PersitantDataUtils::TryLoadData("crash.json", record);
        if (best < 0) {
            // Nothing acknowledged yet: the first file may not exist, but what is there loads.
            ASSERT_NE(outcome, Varn::Toolkit::PersitantDataUtils::LoadOutcome::Unreadable);
            ASSERT_NE(outcome, Varn::Toolkit::PersitantDataUtils::LoadOutcome::ReadFailed);
        } else {
            ASSERT_EQ(outcome, Varn::Toolkit::PersitantDataUtils::LoadOutcome::Loaded)
                << "after " << run.acks << " acks, last " << run.lastAck;
            ASSERT_GE(record->inventory.GetCount(SavedDataTUType::CURRENCY), best) << "an acknowledged save was lost";
        }

        int temporary = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            if (name == "crash.json") continue;
            ASSERT_EQ(name.find(".corrupt"), std::string::npos) << "the child found an unreadable file: " << name;
            ++temporary;
        }
        ASSERT_LE(temporary, 1) << "temporary files pile up";
    }
    // The kills must land among the saves, not only during start-up (loose: a busy
    // machine saves less in the same time).
    EXPECT_GE(runsWithAcks, kKills / 4) << "the child barely saved: the test checks little";
    std::printf("[ SaveCrash ] %d kills, %d acknowledged saves, final count %lld\n", kKills, totalAcks,
                static_cast<long long>(best));
}

}  // namespace
