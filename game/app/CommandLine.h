#pragma once
// CommandLine: the options of the tetherfling program.
//
//   tetherfling [--headless] [--frames N] [--size WxH] [--screenshot FILE]
//               [--data-dir DIR] [--content DIR] [--scene FILE] [--level N]
//               [--seed S] [--lang CODE] [--autoplay] [--levels N]
//               [--section NAME [--mirror-x] [--mirror-z]]
//               [--ads ready|nofill|fail] [--print-level N] [--check-content]
//               [--editor] [--help]
//
// Unknown options, bad values and options that cannot go together (--screenshot
// without --frames or with --headless, --levels without --autoplay, --mirror-x or
// --mirror-z without --section) are refused with a one-line message. --help (or -h)
// asks for Help(). The name given to --section is checked against the content by the
// program, once the content folder is known.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::int64_t frames = 0;  // 0: until the game quits
    int width = 540;
    int height = 960;
    std::string screenshot;
    std::string dataDir;
    std::string contentDir;
    std::string scene;  // "" : the game's main scene
    /// The highest level index --level and --print-level take: a session counts on
    /// from it (runs, level + 1) far from the 64-bit limit.
    static constexpr std::int64_t kMaxLevel = 1'000'000'000'000;
    std::optional<std::int64_t> level;
    std::optional<std::int32_t> seed;
    std::string lang;
    bool autoplay = false;
    std::int64_t levels = 0;
    /// The object name of a section template of CoreDef.sections, played alone ("": none).
    std::string section;
    bool mirrorX = false;
    bool mirrorZ = false;
    /// The stand-in advertising SDK's fill state: "ready", "nofill" or "fail".
    std::string ads = "ready";
    std::optional<std::int64_t> printLevel;
    bool checkContent = false;
    bool editor = false;
    bool help = false;

    /// The one-line usage.
    static const char* Usage();
    /// The usage and a line for each option.
    static const char* Help();
    /// Parses argv[1..]; false with `error` set (one line) on a bad command line.
    static bool Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
};
