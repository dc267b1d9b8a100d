// --check-content runs the checks the game's load of the run's definitions runs:
// content that breaks a level at run time is refused, naming the file and field, and
// the game refuses to start on it too. --autoplay with nothing to play and a start
// level beyond what a session can count are refused.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs the program against content and arguments it has to refuse, and judges it by exit code and
// output text alone. Each row of the table damages a private copy of the shipped content in one
// way. The fixture makes that copy, then the parameterised test applies the damage and runs first
// the checker and then the headless game on the same folder. The two tests at the end cover
// command-line refusals and do without the fixture.
struct BrokenCase {
    const char* name;
    // Not always the file that was damaged: TruncatedMusic cuts audio/music.ogg, yet the message
    // has to name audio/music.json.
    const char* file;                                            // under content/, named in the message
    std::function<void(Json&)> breakCore;                        // edits defs/Core.json, when set
    std::function<void(const std::string& content)> breakFiles;  // else breaks files of the folder
    // Matched as a plain substring, so a row can give a bare JSON path or a longer piece of the
    // message.
    const char* field;                                           // named in the message
};

class CoreDefCheckProgramTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    // GoogleTest builds a new fixture for each row, so every row starts from undamaged content.
    CoreDefCheckProgramTest()
    {
        // The process id keeps test processes running side by side out of each other's folders.
        tmp = (fs::path(::testing::TempDir()) / ("tf_coredef_" + std::to_string(::getpid()))).string();
        // A run that died before its destructor may have left this folder behind, and the copy
        // below fails on files that already exist.
        fs::remove_all(tmp);
        content = tmp + "/content";
        fs::create_directories(tmp);
        fs::copy(std::string(TF_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    }
    ~CoreDefCheckProgramTest() override { fs::remove_all(tmp); }

    void EditCore(const std::function<void(Json&)>& edit)
    {
        const std::string path = content + "/defs/Core.json";
        std::ifstream in(path);
        Json j = Json::parse(in);
        edit(j);
        // The temporary stream closes at the end of this statement, so the edited file is complete
        // before the program reads it.
        std::ofstream(path) << j.dump(2);
    }

    std::string tmp;
    std::string content;
};

TEST_P(CoreDefCheckProgramTest, TheCheckerAndTheGameRefuseIt)
{
    // A row passes {} for the kind of damage it does not use; an empty std::function tests false
    // and is skipped.
    if (GetParam().breakCore) EditCore(GetParam().breakCore);
    if (GetParam().breakFiles) GetParam().breakFiles(content);
    tftest::ProgramRun check = tftest::RunProgram("--check-content --content '" + content + "'");
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find(content + "/" + GetParam().file), std::string::npos) << check.output;
    EXPECT_NE(check.output.find(GetParam().field), std::string::npos) << check.output;

    // The frame limit ends the run even if the game wrongly starts, so the exit code check fails
    // instead of the test hanging. Saved data stays under tmp and goes with it.
    tftest::ProgramRun run =
        tftest::RunProgram("--headless --frames 5 --data-dir '" + tmp + "/data' --content '" + content + "'");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(GetParam().field), std::string::npos) << run.output;
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Broken, CoreDefCheckProgramTest,
    ::testing::Values(
        BrokenCase{
            "RemovedAiTemplate", "defs/Core.json", [](Json& j) { j["ai"].erase("template"); }, {}, "/ai/template"},
        BrokenCase{"RemovedTileTemplate",
                   "defs/Core.json",
                   [](Json& j) { j["ground"].erase("tileTemplate"); },
                   {},
                   "/ground/tileTemplate"},
        BrokenCase{"EmptySections", "defs/Core.json", [](Json& j) { j["sections"] = Json::array(); }, {}, "/sections"},
        BrokenCase{"EmptyRandomBuildings",
                   "defs/Core.json",
                   [](Json& j) { j["buildings"]["randomBuildings"] = Json::array(); },
                   {},
                   "/buildings/randomBuildings"},
        BrokenCase{"EmptyDifficultyPool",
                   "defs/Core.json",
                   [](Json& j) { j["levels"][0]["randomDiffPool"] = Json::array(); },
                   {},
                   "/levels/0/randomDiffPool"},
        BrokenCase{"SectionCountZero",
                   "defs/Core.json",
                   [](Json& j) { j["levels"][1]["sectionCount"] = 0; },
                   {},
                   "/levels/1/sectionCount"},
        BrokenCase{
            "TilesSizeZero", "defs/Core.json", [](Json& j) { j["ground"]["tilesSize"] = 0; }, {}, "/ground/tilesSize"},
        // 1e30: a float holds it (the reader refuses more), a run cannot play it.
        BrokenCase{"HugeMoveSpeed",
                   "defs/Core.json",
                   [](Json& j) { j["ai"]["moveSpeed"] = 1e30; },
                   {},
                   "/ai: \"moveSpeed\" must be a number up to"},
        BrokenCase{"TruncatedMusic",
                   "audio/music.json",
                   {},
                   [](const std::string& content) { fs::resize_file(content + "/audio/music.ogg", 10000); },
                   "truncated Ogg stream"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(CommandLineBoundsProgramTest, AutoplayWithNothingToPlayExitsWithAnError)
{
    const std::string tmp = (fs::path(::testing::TempDir()) / ("tf_noplay_" + std::to_string(::getpid()))).string();
    fs::remove_all(tmp);
    fs::create_directories(tmp + "/content/scenes");
    // The recursive copy merges into the directories just created; only files already there would
    // make it fail.
    fs::copy(std::string(TF_SOURCE_DIR) + "/content", tmp + "/content", fs::copy_options::recursive);
    std::ofstream(tmp + "/content/scenes/Empty.json") << R"({"$type": "Scene", "objects": []})";
    tftest::ProgramRun r = tftest::RunProgram("--headless --autoplay --frames 600 --data-dir '" + tmp +
                                              "/data' --content '" + tmp + "/content' --scene scenes/Empty.json");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--autoplay: the scene has nothing to play"), std::string::npos) << r.output;
    fs::remove_all(tmp);
}

TEST(CommandLineBoundsProgramTest, AStartLevelNearTheLimitIsRefused)
{
    // The largest signed 64-bit value: it still parses as a number, but counting one level further
    // would overflow.
    tftest::ProgramRun r = tftest::RunProgram("--headless --autoplay --level 9223372036854775807");
    // Bad arguments give 2, while refused content and an empty scene give 1 above.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--level expects a level index from 0 to"), std::string::npos) << r.output;
}

}  // namespace
