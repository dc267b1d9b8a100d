// The tetherfling program's command line as a person types it in the repository's
// root: --help, the forms a scene and a content folder may be given in, one path in
// an error, a section played alone, and what is refused before anything starts.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Counts the places where part starts in text. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa". An empty part would match at every
// position, so callers pass real text.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Gives the test a folder of its own under /tmp, removed with everything in it when the fixture is
// destroyed, so saves and screenshots stay out of the repository.
class CommandLineProgramTest : public ::testing::Test {
protected:
    CommandLineProgramTest()
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/tf_cli_XXXXXX";
        tmp = mkdtemp(pattern);
        // Serves the last case as a content folder that exists but has no scene in it.
        fs::create_directories(tmp + "/empty");
    }
    ~CommandLineProgramTest() override { fs::remove_all(tmp); }

    std::string tmp;
    const std::string root = TF_SOURCE_DIR;
};

TEST_F(CommandLineProgramTest, CasesFromTheRepositoryRoot)
{
    // Common start of the cases that get as far as loading content. Two frames keep them short,
    // the trailing space lets options be appended, and they share one data folder.
    const std::string run = "--headless --frames 2 --data-dir '" + tmp + "/data' ";
    // One command line and what it must lead to. In the table, exit code 0 is a normal run, 1 a
    // problem in the content and 2 a command line that is refused.
    struct Case {
        std::string name;
        std::string args;
        int exitCode;
        std::vector<std::string> shown;  // each once in the output
        // Left empty, nothing is checked for absence.
        std::string notShown = "";
    };
    // Some expectations are partial on purpose. The unknown section's message is matched in two
    // pieces, so sections listed after Plaza can change without touching this table.
    // "content/content" must not appear because a scene typed with its content folder in front
    // must not get that folder added a second time. The nofill run takes its own data folder,
    // apart from the one in `run`.
    const Case cases[] = {
        {"help", "--help", 0, {"usage: tetherfling [--headless] ", "\n  --scene FILE ", "\n  --help, -h "}},
        {"scene under the content folder", run + "--scene scenes/PhysicsTest.json", 0, {}, "problem"},
        {"scene from the working folder", run + "--scene content/scenes/PhysicsTest.json", 0, {}, "problem"},
        {"absolute scene", run + "--scene '" + root + "/content/scenes/PhysicsTest.json'", 0, {}, "problem"},
        {"content folder and scene as typed",
         run + "--content content/ --scene content/scenes/PhysicsTest.json",
         0,
         {},
         "problem"},
        {"missing scene: its one path",
         run + "--scene content/scenes/Nope.json",
         1,
         {"content/scenes/Nope.json: missing file\n"},
         "content/content"},
        {"missing scene under the content folder",
         run + "--scene scenes/Nope.json",
         1,
         {"content/scenes/Nope.json: missing file\n"}},
        {"scene outside the content folder",
         run + "--scene '" + tmp + "/x.json'",
         2,
         {"tetherfling: the scene '" + tmp + "/x.json' is not inside the content folder"}},
        {"missing content folder", run + "--content nowhere", 2, {"tetherfling: content folder 'nowhere' not found\n"}},
        {"screenshot without frames",
         "--screenshot '" + tmp + "/x.png'",
         2,
         {"tetherfling: --screenshot needs --frames N (the frame to capture). usage: "}},
        {"screenshot headless",
         "--screenshot '" + tmp + "/x.png' --frames 2 --headless",
         2,
         {"tetherfling: --screenshot needs a window (nothing is drawn with --headless). usage: "}},
        {"levels without autoplay", "--levels 2", 2, {"tetherfling: --levels goes with --autoplay. usage: "}},
        {"unknown option", "--fast", 2, {"tetherfling: unknown option '--fast'. usage: "}},
        {"a section alone, mirrored",
         run + "--section Plaza --mirror-x --mirror-z",
         0,
         {"[info] Testing section Plaza alone, mirrored across X and Z\n", "[info] Enter Game\n"}},
        {"unknown section (names are written as in the content)",
         run + "--section plaza",
         2,
         {"tetherfling: --section expects the name of one of the sections of defs/Core.json (Straight, Plaza, ",
          "), got 'plaza'. usage: "},
         "Enter Game"},
        {"section without a name", "--section --mirror-x", 2, {"tetherfling: --section needs a value. usage: "}},
        {"mirror without a section", "--mirror-z", 2, {"tetherfling: --mirror-z goes with --section. usage: "}},
        {"bad advert state",
         "--ads sometimes",
         2,
         {"tetherfling: --ads expects ready, nofill or fail, got 'sometimes'. usage: "}},
        {"no video to revive with",
         "--headless --frames 400 --autoplay --ads nofill --data-dir '" + tmp + "/data-nofill' --level 0",
         0,
         {"autoplay: 1 run from level 0\n"}},
        {"bad value",
         "--frames many",
         2,
         {"tetherfling: --frames expects a positive whole number, got 'many'. usage: "}},
        {"empty content folder",
         "--check-content --content '" + tmp + "/empty'",
         1,
         {tmp + "/empty/scenes/Main.json: missing file (the scene to start)\n",
          "1 problem found in " + tmp + "/empty\n"}},
    };
    // Only EXPECT checks are used inside, so one failing case doesn't keep the rest from running,
    // and the trace names the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The repository root is passed along because cases such as "--content content/" use paths
        // relative to it.
        const tftest::ProgramRun r = tftest::RunProgram(c.args, root);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // Exactly once, not at least once: a message or path printed twice fails as well.
        for (const std::string& s : c.shown) EXPECT_EQ(Count(r.output, s), 1u) << s << "\n" << r.output;
        if (!c.notShown.empty()) {
            EXPECT_EQ(Count(r.output, c.notShown), 0u) << r.output;
        }
        // A refusal puts its reason and the usage on a single line, so the output holds one
        // newline, the one that ends it. Printing the full help there would fail this.
        if (c.exitCode == 2) {
            EXPECT_EQ(Count(r.output, "\n"), 1u) << "one line: " << r.output;
        }
    }
    // Checked once after the loop, as both screenshot cases name this same file and both must be
    // refused before writing it.
    EXPECT_FALSE(fs::exists(tmp + "/x.png")) << "nothing started";
}

}  // namespace
