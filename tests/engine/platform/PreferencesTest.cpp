// Preferences: the store's round trip through its file, deletion, and a corrupt file
// that is reported and kept aside rather than overwritten.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using engine::Preferences;

// Preferences keeps its values in static state shared by the whole test program, so each test gets
// a folder of its own and the store is reloaded on the way in and on the way out. The members are
// built before the constructor's body runs, so previous_ holds the old folder and log already
// captures what the first Reload says.
class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() : previous_(engine::Storage::PersistentDataPath())
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/tf_prefs_XXXXXX";
        dir = mkdtemp(pattern);
        // The folder must be set before Reload, because the store's file path follows it.
        engine::Storage::SetPersistentDataPath(dir);
        Preferences::Reload();
    }
    ~PreferencesTest() override
    {
        engine::Storage::SetPersistentDataPath(previous_);  // the test program's own folder
        // Reloading from the restored folder drops the test's values from memory, so the next user
        // of the store doesn't see them.
        Preferences::Reload();
        fs::remove_all(dir);
    }
    std::string previous_;
    // A missing file and an empty one both give an empty string.
    std::string FileText() const
    {
        std::ifstream in(Preferences::FilePath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on file before a Reload that follows; the values in memory don't change until then.
    void WriteFile(const std::string& text) const { std::ofstream(Preferences::FilePath()) << text; }
    // Directory order is unspecified, so callers may rely on the count and the names but not on
    // positions.
    std::vector<std::string> AsideFiles() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name.ends_with(".corrupt")) out.push_back(name);
        }
        return out;
    }

    std::string dir;
    engine::LogCapture log;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndAReload)
{
    EXPECT_EQ(Preferences::FilePath(), dir + "/prefs.json");
    EXPECT_FALSE(Preferences::HasKey("level"));
    EXPECT_EQ(Preferences::GetInt("level", 4), 4);
    Preferences::SetInt("level", 12);
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("name", "Zoë \"Z\"");
    Preferences::SetInt("level", 13);  // replaced, not duplicated
    ASSERT_TRUE(Preferences::Save());
    // Keys keep the order of their first Set: level stays in front though it was written again
    // last. The float is written as 0.1, not as the longer digits of its double value.
    EXPECT_EQ(FileText(), R"({"level":13,"volume":0.1,"name":"Zoë \"Z\""})");

    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("level"), 13);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Preferences::GetString("name"), "Zoë \"Z\"");
    // A value of another kind answers the default.
    EXPECT_EQ(Preferences::GetInt("name", -1), -1);
    EXPECT_EQ(Preferences::GetString("level", "none"), "none");
    // An int does answer as a float (13 gives 13.0), while the mismatches above fall back to the
    // default.
    EXPECT_EQ(Preferences::GetFloat("level"), 13.0f);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllReachTheFileAtTheNextSave)
{
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::Save();
    Preferences::DeleteKey("a");
    Preferences::DeleteKey("missing");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    Preferences::Reload();  // not saved: the file still has both
    EXPECT_TRUE(Preferences::HasKey("a"));
    // The reload brought "a" back from the file, so it has to be deleted again before saving.
    Preferences::DeleteKey("a");
    Preferences::Save();
    EXPECT_EQ(FileText(), R"({"b":2})");
    Preferences::DeleteAll();
    Preferences::Save();
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_EQ(FileText(), "{}");
}

TEST_F(PreferencesTest, ACorruptFileIsReportedAndKeptAsideOnSave)
{
    const std::string path = Preferences::FilePath();
    // One message covers both texts below: the first is cut-off JSON, the second parses but is an
    // array.
    const std::string error =
        "Preferences: " + path + ": expected a JSON object of keys and values; starting with no preferences";
    // Two in a row, within the same second: each is kept under its own name.
    const char* texts[] = {"{\"level\": 3", "[1, 2]"};
    std::vector<std::string> kept;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        log.Clear();
        WriteFile(text);
        // On the second pass memory still holds level 1 from the first, and a failed read must
        // clear that too.
        Preferences::Reload();
        EXPECT_FALSE(Preferences::HasKey("level"));  // starts empty
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{error});
        EXPECT_EQ(FileText(), text);  // reading alone changes nothing

        Preferences::SetInt("level", 1);
        ASSERT_TRUE(Preferences::Save());
        std::vector<std::string> aside = AsideFiles();
        // One more file than before: 1 after the first pass, 2 after the second.
        ASSERT_EQ(aside.size(), kept.size() + 1);
        std::string added;
        for (const auto& a : aside)
            if (std::find(kept.begin(), kept.end(), a) == kept.end()) added = a;
        kept.push_back(added);
        EXPECT_TRUE(added.starts_with("prefs.json.")) << added;
        std::ifstream in(dir + "/" + added);
        std::stringstream keptText;
        keptText << in.rdbuf();
        EXPECT_EQ(keptText.str(), text);
        EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
                  std::vector<std::string>{"Preferences: the unreadable file was kept as " + dir + "/" + added});
        EXPECT_EQ(FileText(), R"({"level":1})");

        // The next save is an ordinary one.
        log.Clear();
        Preferences::Save();
        // kept already includes this pass's file, so an equal count means nothing new was put
        // aside.
        EXPECT_EQ(AsideFiles().size(), kept.size());
        EXPECT_TRUE(log.Entries().empty());
    }
}

// A bad value costs only its own key, and the errors come in file order.
TEST_F(PreferencesTest, ValuesOfAnUnknownKindAreReportedAndDropped)
{
    WriteFile(R"({"ok": 1, "flag": true, "nested": {"a": 1}})");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("ok"), 1);
    EXPECT_FALSE(Preferences::HasKey("flag"));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"Preferences: " + Preferences::FilePath() +
                                            ": /flag: expected an int, a float or a string; key ignored",
                                        "Preferences: " + Preferences::FilePath() +
                                            ": /nested: expected an int, a float or a string; key ignored"}));
}

TEST_F(PreferencesTest, NumbersThatDoNotFitAnswerTheDefaultAndNothingThrows)
{
    // 99999999999 is beyond a 32-bit int (at most 2147483647) but within float range, and 1e300 is
    // beyond a float (about 3.4e38) but fits a double.
    WriteFile(R"({"big": 99999999999, "neg": -99999999999, "huge": 1e300, "ok": 7})");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("big", -1), -1);
    EXPECT_EQ(Preferences::GetInt("neg", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetFloat("big"), 99999999999.0f);
    EXPECT_EQ(Preferences::GetInt("ok"), 7);

    WriteFile(R"({"ratio": 1e400})");  // overflows the parser itself
    EXPECT_NO_THROW(Preferences::Reload(); Preferences::GetInt("ratio"));
    EXPECT_FALSE(Preferences::HasKey("ratio"));
    // The log wasn't cleared since the first file, so a count of one also shows that its
    // out-of-range numbers raised no error.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);

    Preferences::DeleteAll();
    Preferences::SetString("name", "bad \xff byte");
    bool saved = false;
    EXPECT_NO_THROW(saved = Preferences::Save());
    EXPECT_TRUE(saved);
    // The byte FF is never valid UTF-8; it is saved as U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(FileText(), "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace engine_test
