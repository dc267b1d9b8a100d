#pragma once
// Runs the tetherfling program (TF_TETHERFLING_EXE) as a person would from a shell:
// its exit code and everything it wrote (stdout, then stderr, interleaved as they
// came), optionally from another working folder.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace tftest {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

/// `args` as a shell reads them (quote paths); `workingDir` "" keeps the test's own.
inline ProgramRun RunProgram(const std::string& args, const std::string& workingDir = "")
{
    ProgramRun r;
    std::string cmd = std::string("'") + TF_TETHERFLING_EXE + "' " + args + " 2>&1";
    if (!workingDir.empty()) cmd = "cd '" + workingDir + "' && " + cmd;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace tftest
