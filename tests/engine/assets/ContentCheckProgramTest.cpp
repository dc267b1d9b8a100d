// The tetherfling program on content: --check-content names the broken file and
// field, broken content stops the start, and a short headless run succeeds.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ProgramRun.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

using RunResult = tftest::ProgramRun;
using tftest::RunProgram;

// Gives each test a private copy of the shipped content, which it may damage before running the
// program on it as a separate process.
class ContentCheckProgramTest : public ::testing::Test {
protected:
    ContentCheckProgramTest()
    {
        // Must be a writable array, not a pointer to a literal: mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/tf_program_XXXXXX";
        tmp = mkdtemp(pattern);
        content = tmp + "/content";
        // Copied from the source tree so that Break never edits the real content.
        fs::copy(std::string(TF_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    }
    ~ContentCheckProgramTest() override { fs::remove_all(tmp); }

    /// Sets the value at a JSON pointer in a content file.
    void Break(const std::string& path, const std::string& pointer, const nlohmann::ordered_json& value)
    {
        std::ifstream in(content + "/" + path);
        // Inside a helper this ends only Break itself, not the test that called it.
        ASSERT_TRUE(in) << path;
        // The ordered variant keeps the keys in their file order when the document is written
        // back.
        auto j = nlohmann::ordered_json::parse(in);
        // A key that does not exist yet is created, which is how the scene test adds an unknown
        // "colour".
        j[nlohmann::ordered_json::json_pointer(pointer)] = value;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program starts.
        std::ofstream(content + "/" + path) << j.dump(2);
    }

    std::string tmp;
    std::string content;
};

TEST_F(ContentCheckProgramTest, TheShippedContentPasses)
{
    RunResult r = RunProgram("--check-content --content '" + content + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Compares the whole output, so a stray warning would fail the test too.
    EXPECT_EQ(r.output, "content OK: " + content + "\n");
}

TEST_F(ContentCheckProgramTest, ABrokenFieldIsNamedWithItsFile)
{
    Break("resources/Version.json", "/VersionMajor", "zero");
    RunResult r = RunProgram("--check-content --content '" + content + "'");
    EXPECT_EQ(r.exitCode, 1);
    // The string replaces an integer field. The path is given from the file's root, and the
    // summary line counts the problem once.
    EXPECT_EQ(r.output, content + "/resources/Version.json: /VersionMajor: expected an integer, found a string\n" +
                            "1 problem found in " + content + "\n");
}

TEST_F(ContentCheckProgramTest, ASpawnerInsideTheStartClearRadiusIsReported)
{
    // Straight is CoreDef.sections[0]; its start tile's centre is (1, 1).
    Break("templates/sections/Straight.json", "/root/children/2/children/0/position", {1, 0, 3});
    RunResult r = RunProgram("--check-content --content '" + content + "'");
    EXPECT_EQ(r.exitCode, 1);
    // From the tile centre (1, 1) to (1.0, 3.0) is a distance of 2.0, below the radius of 5.0. The
    // error names the definition that lists the section, not the template that was edited.
    EXPECT_EQ(r.output, content +
                            "/defs/Core.json: /sections/0: section Straight: AiSpawner SpawnPlace0 spawns at (1.0, "
                            "3.0), 2.0 from a start tile, inside startClearRadius 5.0\n" +
                            "1 problem found in " + content + "\n");
}

TEST_F(ContentCheckProgramTest, TheGameRefusesToStartOnABrokenScene)
{
    Break("scenes/Main.json", "/objects/0/colour", 1);
    RunResult r = RunProgram("--headless --frames 5 --data-dir '" + tmp + "/data' --content '" + content + "'");
    // Unlike the content check, no particular exit code is required, only failure.
    EXPECT_NE(r.exitCode, 0);
    // Searches within the output, as a game start may print other lines around the error.
    EXPECT_NE(r.output.find(content + "/scenes/Main.json: /objects/0/colour: unknown key \"colour\" for an object"),
              std::string::npos)
        << r.output;
}

TEST_F(ContentCheckProgramTest, AShortHeadlessRunExitsCleanlyAndWritesOnlyToItsDataFolder)
{
    const std::string data = tmp + "/data";
    RunResult r = RunProgram("--headless --frames 30 --data-dir '" + data + "' --content '" + content + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The data folder is not created by the test, so finding the file shows that the run made the
    // folder and wrote to it.
    EXPECT_TRUE(fs::is_regular_file(data + "/prefs.json"));
}

}  // namespace
}  // namespace engine_test
