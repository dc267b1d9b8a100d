// The shipped game's log over an autoplay of three levels: the start and the end of
// each run and the problems, not a line per vibration (the scene turns the
// vibration log off).
#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

TEST(GameLogTest, AnAutoplayLogsTheRunsAndNoVibration)
{
    testing_support::TempDataFolder folder;
    const std::string cmd = std::string("'") + TF_TETHERFLING_EXE + "' --headless --autoplay --levels 3" +
                            " --content '" + TF_SOURCE_DIR + "/content' --data-dir '" + folder.Path() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    int starts = 0, ends = 0, timeouts = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.find("Vibrat"), std::string::npos) << line;
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
        if (line == "[info] Enter Game") ++starts;
        if (line == "[info] VICTORY" || line == "[info] GAME OVER") ++ends;
        if (line.rfind("level ", 0) == 0 && line.find("TIMEOUT") != std::string::npos) ++timeouts;
    }
    // Play resumes with "Enter Game" after each section passage too, so a run logs at
    // least one.
    EXPECT_GE(starts, 3) << out;
    EXPECT_GE(ends + timeouts, 3) << out;  // a run the bot did not finish has no end
}

}  // namespace
