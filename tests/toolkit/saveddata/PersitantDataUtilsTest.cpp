/*
 * Checks how reflected records are saved as JSON files and loaded back, which outcome and log text
 * each kind of bad input gives, and how a broken file is removed or moved aside. The fixture
 * points the engine's data path at a temporary folder before a test body runs, so the sub-paths
 * used here land there. TryLoadData tells the failures apart by outcome, whereas LoadData gives a
 * plain yes or no. Both hand the record over in an optional, and the failure tests expect
 * TryLoadData to leave it empty.
 */
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/BadJsonCases.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/saveddata/PersitantDataUtils.h"

namespace {

using engine::LogLevel;
using Varn::Toolkit::PersitantDataUtils;
using Outcome = PersitantDataUtils::LoadOutcome;

// The defaults of name and flag differ from an empty string and false, so a key missing from the
// file can be told from one that was read. The order of the Field calls is the order of the keys
// in the saved text.
struct Record {
    int level = 0;
    std::string name = "none";
    bool flag = true;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("level", &Record::level);
        f.Field("name", &Record::name);
        f.Field("flag", &Record::flag);
    }
};

class PersitantDataUtilsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees files or log entries
    // left by another.
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
};

TEST_F(PersitantDataUtilsTest, FullPathIsFolderSlashSubPath)
{
    EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("save.json"), folder.Path() + "/save.json");
    EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("a/b.json"), folder.Path() + "/a/b.json");
}

TEST_F(PersitantDataUtilsTest, SaveWritesCompactTextAndLoadReadsItBack)
{
    PersitantDataUtils::SaveData("rec.json", Record{3, "ann", false});
    EXPECT_EQ(folder.Read("rec.json"), R"({"level":3,"name":"ann","flag":false})");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"rec.json"});  // no temporary file left

    std::optional<Record> r;
    ASSERT_TRUE(PersitantDataUtils::LoadData("rec.json", r));
    EXPECT_EQ(r->level, 3);
    EXPECT_EQ(r->name, "ann");
    EXPECT_FALSE(r->flag);
    // The load is the single entry at this level, so saving writes no info line.
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Loading " + folder.File("rec.json")});
}

TEST_F(PersitantDataUtilsTest, BadNumbersAndBrokenTextAreUnreadableWithTheFileAndPathLogged)
{
    for (const testing_support::BadJsonCase& c : testing_support::BadJsonCases()) {
        SCOPED_TRACE(c.name);
        log.Clear();
        folder.Write("n.json", "{" + c.fields + "}");
        std::optional<testing_support::BadNumbers> r;
        // Starts at the value that would fail the check below, so the result has to come from the
        // call.
        Outcome outcome = Outcome::Loaded;
        EXPECT_NO_THROW(outcome = PersitantDataUtils::TryLoadData("n.json", r));
        EXPECT_EQ(outcome, Outcome::Unreadable);
        EXPECT_FALSE(r);
        const std::vector<std::string> errors = log.Texts(LogLevel::Exception);
        ASSERT_EQ(errors.size(), 1u);
        // The message names the full file path and then the place inside the JSON, joined by ": ",
        // so a reader of the log can find the bad value.
        EXPECT_NE(errors[0].find(folder.File("n.json") + ": " + c.path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.words), std::string::npos) << errors[0];
    }
}

TEST_F(PersitantDataUtilsTest, AFolderOrAFileOverTheLimitIsUnreadableAndALeftoverTemporaryFileIsRemoved)
{
    std::filesystem::create_directories(folder.File("dir.json"));
    std::optional<Record> r;
    // A folder in the file's place gives ReadFailed, not the Unreadable of a file with bad
    // contents.
    EXPECT_EQ(PersitantDataUtils::TryLoadData("dir.json", r), Outcome::ReadFailed);
    EXPECT_FALSE(r);

    {
        std::ofstream big(folder.File("big.json"), std::ios::binary);
        big << R"({"name":")";
        // The letters alone fill the limit, and the 11 bytes of JSON around them push the file
        // over it. The text is valid JSON for a Record, so its size is the one reason to refuse
        // it.
        big << std::string(PersitantDataUtils::kMaxFileBytes, 'a') << R"("})";
    }
    EXPECT_EQ(PersitantDataUtils::TryLoadData("big.json", r), Outcome::Unreadable);
    EXPECT_FALSE(r);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              folder.File("dir.json") + " is a folder, not a saved file; it is treated as an unreadable one");
    EXPECT_NE(errors[1].find(folder.File("big.json") + " has "), std::string::npos) << errors[1];

    PersitantDataUtils::SaveData("rec.json", Record{4, "kim", true});
    folder.Write("rec.json.tmp", R"({"level":)");  // a write killed half-way
    // The half-written neighbour does not disturb the load of the real file, and it is gone
    // afterwards, as the list of names shows.
    ASSERT_TRUE(PersitantDataUtils::LoadData("rec.json", r));
    EXPECT_EQ(r->level, 4);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.json", "dir.json", "rec.json"}));
}

TEST_F(PersitantDataUtilsTest, MissingKeysKeepDefaultsAndUnknownKeysAreSkipped)
{
    // The unknown key holds an object with an array inside, so skipping it means passing over a
    // whole nested value before name is reached.
    folder.Write("rec.json", R"({"fromNewerBuild":{"x":[1]},"name":"bo"})");
    std::optional<Record> r;
    ASSERT_TRUE(PersitantDataUtils::LoadData("rec.json", r));
    EXPECT_EQ(r->level, 0);
    EXPECT_EQ(r->name, "bo");
    EXPECT_TRUE(r->flag);
}

// One row of the failure table. An empty exceptions list means that nothing may be logged at the
// Exception level, not that the log goes unchecked.
struct LoadFailure {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    Outcome outcome;
    std::vector<std::string> exceptions;  // "{path}" stands for the full path
};

TEST_F(PersitantDataUtilsTest, LoadFailures)
{
    // Empty text, blank text and null are unreadable without an exception entry. Values are not
    // converted: 1.5 is no integer and 0 is no bool. Two bad fields give one entry, with both
    // messages joined by "; ".
    const LoadFailure cases[] = {
        {"missing file", std::nullopt, Outcome::Missing, {}},
        {"empty text", "", Outcome::Unreadable, {}},
        {"blank text", " \n", Outcome::Unreadable, {}},
        {"null", "null", Outcome::Unreadable, {}},
        {"wrong type",
         R"({"level":"three"})",
         Outcome::Unreadable,
         {"{path}: /level: expected an integer, found a string"}},
        {"two wrong types",
         R"({"level":1.5,"flag":0})",
         Outcome::Unreadable,
         {"{path}: /level: expected an integer, found a number; {path}: /flag: expected a bool, found an integer"}},
        {"not an object", "[1]", Outcome::Unreadable, {"{path}: expected an object, found an array"}},
    };
    const std::string path = folder.File("rec.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the case before, so that a case without text really runs with no
        // file.
        PersitantDataUtils::RemoveData("rec.json");
        if (c.text) folder.Write("rec.json", *c.text);
        log.Clear();
        // Filled in advance, so an empty optional afterwards proves that a failed load clears what
        // the caller had.
        std::optional<Record> r = Record{};
        EXPECT_EQ(PersitantDataUtils::TryLoadData("rec.json", r), c.outcome);
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Loading " + path});
        std::vector<std::string> expected;
        for (std::string e : c.exceptions) {
            // Replaces one marker per pass until none is found; 6 is the length of "{path}". The
            // row with two wrong types needs two passes.
            for (size_t at; (at = e.find("{path}")) != std::string::npos;) e.replace(at, 6, path);
            expected.push_back(e);
        }
        EXPECT_EQ(log.Texts(LogLevel::Exception), expected);
    }
}

TEST_F(PersitantDataUtilsTest, MalformedJsonIsLoggedAsException)
{
    // The text stops where a value should follow. Unlike an empty file, this does leave an
    // exception entry.
    folder.Write("rec.json", R"({"level":)");
    std::optional<Record> r;
    EXPECT_FALSE(PersitantDataUtils::LoadData("rec.json", r));
    const auto exceptions = log.Texts(LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("parse error"), std::string::npos) << exceptions[0];
}

TEST_F(PersitantDataUtilsTest, SaveThrowsWhenTheFileCannotBeWritten)
{
    // A directory with the target's name makes the write fail. The last check shows that the
    // failed save leaves no temporary file beside it.
    std::filesystem::create_directory(folder.File("rec.json"));
    EXPECT_THROW(PersitantDataUtils::SaveData("rec.json", Record{}), std::runtime_error);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"rec.json"});
}

TEST_F(PersitantDataUtilsTest, RemoveDataDeletesOnlyAnExistingFile)
{
    // A missing file is no error: the call returns quietly and logs nothing. A directory of the
    // given name is left in place.
    PersitantDataUtils::RemoveData("nothing.json");
    folder.Write("rec.json", "{}");
    std::filesystem::create_directory(folder.File("dir.json"));
    PersitantDataUtils::RemoveData("rec.json");
    PersitantDataUtils::RemoveData("dir.json");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"dir.json"});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PersitantDataUtilsTest, KeepAsideMovesTheFileToAFreeStampedName)
{
    folder.Write("rec.json", "broken");
    std::string kept, error;
    ASSERT_TRUE(PersitantDataUtils::KeepAside("rec.json", kept, error)) << error;
    EXPECT_FALSE(folder.Exists("rec.json"));
    const std::string name = std::filesystem::path(kept).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(rec\.json\.\d{8}-\d{6}\.corrupt)"))) << name;
    EXPECT_EQ(folder.Read(name), "broken");

    // A name already taken (by a file or a folder) gets a counter.
    const std::time_t now = std::time(nullptr);
    const std::string first = PersitantDataUtils::KeptAsidePath(folder.File("x"), now);
    // Cuts off the ending, because the counter goes between the stamp and ".corrupt". With the
    // plain name taken the result ends in "-2.corrupt", and with that taken too, in "-3.corrupt".
    const std::string stem = first.substr(0, first.size() - std::string(".corrupt").size());
    folder.Write(std::filesystem::path(first).filename().string(), "");
    EXPECT_EQ(PersitantDataUtils::KeptAsidePath(folder.File("x"), now), stem + "-2.corrupt");
    std::filesystem::create_directory(stem + "-2.corrupt");
    EXPECT_EQ(PersitantDataUtils::KeptAsidePath(folder.File("x"), now), stem + "-3.corrupt");
}

TEST_F(PersitantDataUtilsTest, KeepAsideFailsWithoutAFile)
{
    std::string kept, error;
    // On failure the reason is given in error, and kept stays empty, so a caller cannot mistake it
    // for a real path.
    EXPECT_FALSE(PersitantDataUtils::KeepAside("none.json", kept, error));
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
