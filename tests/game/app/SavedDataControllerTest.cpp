/*
 * Checks how a controller loads, creates, saves and resets the player's record, kept as a JSON
 * file in a temporary folder. The tests put files in place, start a controller on them and compare
 * the record, the exact file text, the folder's entries and the log. A new start destroys the old
 * scene with its controller, so whatever is found afterwards came from the disk. The file is read
 * on first use of the record, not when the component is added, so a path or file set up before
 * that still counts. Readable files are left untouched, unreadable ones are moved aside, and one
 * that cannot be moved blocks saving until it is gone.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Strings = std::vector<std::string>;

// Compared character for character, so field order, spacing and default values are all part of
// what the tests hold fixed.
constexpr const char* kBrandNew =
    R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})";
// Keys and values are parallel arrays: type 0 goes with 245, type 11 with 3 and type 10 with 1520,
// read back below as CURRENCY, LEVEL_IDX and BEST_SCORE_DEFAULT. Entries stand in the order in
// which they were first added.
constexpr const char* kThreeLevels =
    R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":10,"id":""}],)"
    R"("values":[245,3,1520]},"vibrationEnabled":true,"audioEnabled":false})";

class SavedDataControllerTest : public ::testing::Test {
protected:
    /// A controller in a new scene, as after a start of the process (the old one goes).
    SavedDataController* Start(const std::string& dataPath = "save.json")
    {
        // Without this the new scene would be built while the old one, with its controller, was
        // still alive.
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        auto* c = scene->CreateObject("SavedDataController")->AddComponent<SavedDataController>();
        // Has to be set before the first SavedData or SaveData call, which is when the path is
        // used.
        c->dataPath = dataPath;
        return c;
    }
    /// Folder entries other than the saved file: files kept aside.
    Strings KeptFiles(const std::string& name = "save.json") const
    {
        // A leftover temporary file would be listed too, so a count of one also shows that none
        // remains.
        Strings out;
        for (const auto& n : folder.Names())
            if (n != name) out.push_back(n);
        return out;
    }
    static void ExpectFresh(const ::SavedData& d)
    {
        EXPECT_EQ(d.inventory.Count(), 0u);
        EXPECT_TRUE(d.vibrationEnabled);
        EXPECT_TRUE(d.audioEnabled);
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::unique_ptr<engine::Scene> scene;
};

TEST_F(SavedDataControllerTest, FirstRunCreatesAndSavesABrandNewRecord)
{
    auto* c = Start();
    ExpectFresh(c->SavedData());
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);
    EXPECT_EQ(folder.Names(), Strings{"save.json"});
    EXPECT_EQ(log.Texts(LogLevel::Info), Strings{"Loading " + folder.File("save.json")});
    // A missing file is a normal first run: no warning, error or exception goes with the "Loading"
    // line.
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(SavedDataControllerTest, PlayThenRestartKeepsProgress)
{
    auto* c = Start();
    // This reference is used across several saves, so saving must not replace the record it points
    // into.
    auto& inv = c->SavedData().inventory;
    inv.AddReward(SavedDataTUType::CURRENCY, 245);
    c->SaveData();
    for (int i = 0; i < 3; ++i) {
        // AddReward adds to the count, so three calls with 1 give level 3, while SetCount below
        // puts the value in directly.
        inv.AddReward(SavedDataTUType::LEVEL_IDX, 1);
        c->SaveData();
    }
    inv.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 1520);
    c->SavedData().audioEnabled = false;
    c->SaveData();
    EXPECT_EQ(folder.Read("save.json"), kThreeLevels);

    // From here c and inv point into a destroyed scene; only the restarted controller may be used.
    auto* restarted = Start();
    const ::SavedData& d = restarted->SavedData();
    EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 3);
    EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 1520);
    EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::CURRENCY), 245);
    EXPECT_FALSE(d.audioEnabled);
}

struct Readable {
    const char* name;
    const char* text;
    bool vibration;
    bool audio;
    std::int64_t level;
};

TEST_F(SavedDataControllerTest, ReadableFilesLoadAndAreNotRewritten)
{
    // Absent fields keep their defaults, so the second case still has vibration on. Unknown fields
    // such as "streak" are skipped, and a key without an "id" is still found: type 11 with value 7
    // reads as level 7.
    const Readable cases[] = {
        {"empty object", "{}", true, true, 0},
        {"audio off, no vibration key", R"({"audioEnabled":false})", true, false, 0},
        {"key from a newer build", R"({"vibrationEnabled":false,"streak":{"days":[1,2]}})", false, true, 0},
        {"spaced out", "{\n  \"inventory\": {\"keys\": [{\"type\": 11}], \"values\": [7]}\n}\n", true, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("save.json", c.text);
        log.Clear();
        // The reference stays valid until the next Start, which destroys the controller holding
        // the record.
        const ::SavedData& d = Start()->SavedData();
        EXPECT_EQ(d.vibrationEnabled, c.vibration);
        EXPECT_EQ(d.audioEnabled, c.audio);
        EXPECT_EQ(d.inventory.GetCount(SavedDataTUType::LEVEL_IDX), c.level);
        // The odd spacing and the unknown key are still there, so loading did not write the record
        // back.
        EXPECT_EQ(folder.Read("save.json"), c.text);
        EXPECT_EQ(folder.Names(), Strings{"save.json"});
        EXPECT_EQ(log.Entries().size(), 1u);  // the "Loading " line only
    }
}

struct Unreadable {
    const char* name;
    const char* text;
    std::optional<std::string> exception;  // after "<full path>: "; nullopt: any text
    // False for the empty file alone: it is kept aside with the same warning but without an
    // exception.
    bool logsException;
};

TEST_F(SavedDataControllerTest, UnreadableFileIsKeptAsideAndReplacedByAFreshRecord)
{
    const Unreadable cases[] = {
        {"malformed JSON", R"({"inventory":{"keys":[)", std::nullopt, true},
        {"two keys, one value", R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""}],"values":[5]}})",
         "/inventory: there are 2 keys and 1 values after deserialization. Make sure that both key and value types "
         "are serializable.",
         true},
        {"duplicate key", R"({"inventory":{"keys":[{"type":11,"id":""},{"type":11,"id":""}],"values":[1,2]}})",
         "/inventory: An item with the same key has already been added. Key: (11, \"\")", true},
        {"wrong type", R"({"audioEnabled":"off"})", "/audioEnabled: expected a bool, found a string", true},
        {"empty file", "", std::nullopt, false},
    };
    const std::string path = folder.File("save.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file kept by the previous case, which would otherwise make the count of kept
        // files two.
        for (const auto& n : folder.Names()) fs::remove(folder.File(n));
        folder.Write("save.json", c.text);
        log.Clear();

        ExpectFresh(Start()->SavedData());
        EXPECT_EQ(folder.Read("save.json"), kBrandNew);
        const Strings kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(save\.json\.\d{8}-\d{6}\.corrupt)"))) << kept[0];
        // The old content survives unchanged under the new name, so nothing the player had is
        // lost.
        EXPECT_EQ(folder.Read(kept[0]), c.text);
        EXPECT_EQ(log.Texts(LogLevel::Warning),
                  Strings{"The unreadable saved file was kept as " + folder.File(kept[0])});
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
        const Strings exceptions = log.Texts(LogLevel::Exception);
        // Fatal on purpose of the index below: exceptions[0] exists only if this count holds.
        ASSERT_EQ(exceptions.size(), c.logsException ? 1u : 0u);
        if (c.exception) {
            EXPECT_EQ(exceptions[0], path + ": " + *c.exception);
        }
    }
}

TEST_F(SavedDataControllerTest, ResetThenRestartFindsTheBrandNewRecord)
{
    folder.Write("save.json", kThreeLevels);
    auto* c = Start();
    EXPECT_EQ(c->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 245);
    c->ResetData();
    ExpectFresh(c->SavedData());
    // No SaveData call comes before this check, so ResetData writes the file itself.
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);

    ExpectFresh(Start()->SavedData());
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);
    EXPECT_EQ(folder.Names(), Strings{"save.json"});
}

TEST_F(SavedDataControllerTest, ThrowingListenerIsLoggedAndTheFileIsStillWritten)
{
    auto* c = Start();
    // Loads the record and writes the brand new file before the listener is added, so the listener
    // is in place only for the save below.
    c->SavedData();
    c->onStoredPlayerDataUpdated.Add([] { throw std::runtime_error("listener failed"); });
    c->SavedData().vibrationEnabled = false;
    c->SaveData();
    EXPECT_EQ(log.Texts(LogLevel::Exception), Strings{"listener failed"});
    EXPECT_EQ(folder.Read("save.json"),
              R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":false,"audioEnabled":true})");
}

TEST_F(SavedDataControllerTest, WriteFailureKeepsTheRecordIsAnsweredAndTheNextSaveWritesIt)
{
    // With a plain file named "sub", no folder of that name can be made, so every save to
    // "sub/save.json" fails until it is removed.
    folder.Write("sub", "a file where the folder should be");  // the file cannot be written
    auto* c = Start("sub/save.json");
    ExpectFresh(c->SavedData());
    // The failed save of the brand new record logs this one; the explicit save below logs the
    // second.
    EXPECT_EQ(log.Texts(LogLevel::Exception).size(), 1u);

    c->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 10);
    EXPECT_FALSE(c->SaveData());
    EXPECT_NE(c->LastSaveError().find(folder.File("sub/save.json")), std::string::npos) << c->LastSaveError();
    EXPECT_EQ(log.Texts(LogLevel::Exception).size(), 2u);
    EXPECT_EQ(folder.Names(), Strings{"sub"});  // no temporary file left behind

    fs::remove(folder.File("sub"));
    // The save creates the missing "sub" folder itself and writes the 10 coins still held in
    // memory.
    EXPECT_TRUE(c->SaveData());
    EXPECT_EQ(c->LastSaveError(), "");
    EXPECT_EQ(c->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 10);
    EXPECT_EQ(
        folder.Read("sub/save.json"),
        R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[10]},"vibrationEnabled":true,"audioEnabled":true})");
}

TEST_F(SavedDataControllerTest, AFolderAtThePathIsKeptAsideLikeAnUnreadableFile)
{
    // The inner folder makes the path a folder with content, which shows below that it was moved
    // whole and not deleted.
    fs::create_directories(folder.File("save.json/inner"));
    auto* c = Start();
    ExpectFresh(c->SavedData());
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);
    const Strings kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(save\.json\.\d{8}-\d{6}\.corrupt)"))) << kept[0];
    EXPECT_TRUE(fs::is_directory(folder.File(kept[0] + "/inner")));
    c->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1);
    EXPECT_TRUE(c->SaveData());
}

TEST_F(SavedDataControllerTest, ALeftoverTemporaryFileIsRemovedAtTheNextLoad)
{
    folder.Write("save.json", kThreeLevels);
    folder.Write("save.json.tmp", R"({"inventory":{"ke)");  // a save killed half-way
    // The 245 comes from save.json: the half-written temporary file is neither loaded nor kept
    // aside.
    EXPECT_EQ(Start()->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 245);
    EXPECT_EQ(folder.Names(), Strings{"save.json"});
}

TEST_F(SavedDataControllerTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten)
{
    // The stamped name would exceed the file-name limit, so the file cannot be renamed.
    const std::string name(240, 's');
    // The stamp and ".corrupt" add 24 characters, and 240 + 24 = 264 is over the usual limit of
    // 255. A ".tmp" ending gives only 244, so an ordinary save under this name still works.
    folder.Write(name, "garbage");
    auto* c = Start(name);
    ExpectFresh(c->SavedData());
    c->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 3);
    EXPECT_FALSE(c->SaveData());
    EXPECT_NE(c->LastSaveError().find("remove it"), std::string::npos) << c->LastSaveError();
    EXPECT_EQ(folder.Read(name), "garbage");
    EXPECT_EQ(folder.Names(), Strings{name});
    const Strings errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);  // first save and the explicit one
    // rfind from position 0 tests for a prefix; the system's own reason follows the bracket and is
    // left open.
    EXPECT_EQ(errors[0].rfind("The unreadable saved file " + folder.File(name) + " could not be kept aside (", 0), 0u)
        << errors[0];

    // Once the old file is gone, saving works again with the record held in memory.
    fs::remove(folder.File(name));
    c->SaveData();
    EXPECT_EQ(
        folder.Read(name),
        R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[3]},"vibrationEnabled":true,"audioEnabled":true})");
}

TEST_F(SavedDataControllerTest, FileThatCannotBeReadIsKeptAside)
{
    // Reading /proc/self/mem from its start fails with an I/O error.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", folder.File("save.json"));
    ExpectFresh(Start()->SavedData());
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);
    const Strings kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The link itself was renamed, not what it points to, and save.json is now a separate file.
    EXPECT_EQ(fs::read_symlink(folder.File(kept[0])), "/proc/self/mem");
}

TEST_F(SavedDataControllerTest, FileWithoutReadPermissionIsKeptAside)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    folder.Write("save.json", kThreeLevels);
    fs::permissions(folder.File("save.json"), fs::perms::none);
    ExpectFresh(Start()->SavedData());
    EXPECT_EQ(folder.Read("save.json"), kBrandNew);
    const Strings kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    // A file that cannot be opened is logged as an error, whereas the parse failures above are
    // logged as exceptions.
    EXPECT_EQ(log.Texts(LogLevel::Error), Strings{"cannot open " + folder.File("save.json") + ": Permission denied"});
    // The kept file still has no permissions after the move, so reading has to be allowed before
    // its content can be compared.
    fs::permissions(folder.File(kept[0]), fs::perms::owner_read);
    EXPECT_EQ(folder.Read(kept[0]), kThreeLevels);
}

}  // namespace
