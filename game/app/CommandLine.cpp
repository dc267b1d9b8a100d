/*
 * Turns the program's arguments into a CommandLine or a one-line error. Parse walks the arguments
 * once, writes each option into out as soon as its value passes, and checks combinations only
 * after the walk, so --screenshot may come before or after --frames. Number values go through
 * ParseInt, which refuses anything but a whole number in range. out is not reset first and keeps
 * what was set before a failure, so it should be a fresh CommandLine, used only when Parse answers
 * true.
 */
#include "game/app/CommandLine.h"

#include <charconv>
#include <limits>
#include <string>

namespace {
// Reads the whole of s as a decimal number from min to max, both included, and writes out only on
// success. from_chars skips no blanks and takes no plus sign, so ' 5' and '+5' fail while '-5'
// parses.
template <class T>
bool ParseInt(const std::string& s, T& out, T min, T max)
{
    if (s.empty()) return false;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for long long comes back as an error code. '12abc' reads as 12 and stops
    // at the 'a', which only the end pointer reveals.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // The range is checked in long long before the cast, so 3000000000 for a 32-bit T is refused
    // here instead of being narrowed to another number.
    if (v < static_cast<long long>(min) || v > static_cast<long long>(max)) return false;
    out = static_cast<T>(v);
    return true;
}
}  // namespace

// Plain text that nothing ties to Parse: a new option needs its branch there, a mention here and
// its line in Help.
const char* CommandLine::Usage()
{
    return "usage: tetherfling [--headless] [--frames N] [--size WxH] [--screenshot FILE] [--data-dir DIR] "
           "[--content DIR] [--scene FILE] [--level N] [--seed S] [--lang CODE] [--autoplay] [--levels N] "
           "[--section NAME [--mirror-x] [--mirror-z]] [--ads ready|nofill|fail] [--print-level N] [--check-content] "
           "[--editor] [--help]";
}

const char* CommandLine::Help()
{
    // Static, so the text is built on the first call only and the returned pointer outlives the
    // call; the caller must not free it.
    static const std::string text =
        std::string(Usage()) +
        "\n"
        "\n"
        "  --headless         run without a window, GL or audio device\n"
        "  --frames N         stop after N frames\n"
        "  --size WxH         size of the window in pixels (540x960)\n"
        "  --screenshot FILE  write the last frame to FILE as PNG (needs --frames and a window)\n"
        "  --data-dir DIR     persistent data folder (saved game, preferences) in place of the user's own\n"
        "  --content DIR      content folder in place of content/\n"
        "  --scene FILE       start with another scene (scenes/Main.json by default)\n"
        "  --level N          start on level N: the saved level becomes N (saved progress by default)\n"
        "  --seed S           start with random seed S\n"
        "  --lang CODE        use language CODE in place of the system language\n"
        "  --autoplay         let the built-in bot play (one level unless --levels says more)\n"
        "  --levels N         with --autoplay: play N runs from the saved level, then quit\n"
        "  --section NAME     play the section NAME of the definitions' sections alone (Plaza),\n"
        "                     at once, as a run of the saved level\n"
        "  --mirror-x         with --section: mirror the section across X\n"
        "  --mirror-z         with --section: mirror the section across Z (played from its far end)\n"
        "  --ads STATE        the stand-in adverts: ready (default), nofill (never ready) or fail\n"
        "  --print-level N    print the sections of level N as JSON (with --seed S)\n"
        "  --check-content    check all content and exit (non-zero while a problem is found)\n"
        "  --editor           turn on what is reserved for the authoring editor\n"
        "  --help, -h         print this help and exit\n"
        "\n"
        "Paths are read from the working folder (or are absolute); a scene may also be\n"
        "given under the content folder: content/scenes/PhysicsTest.json and\n"
        "scenes/PhysicsTest.json name the same file.";
    return text.c_str();
}

bool CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error)
{
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    // A repeated option overwrites the earlier one: '--level 2 --level 5' leaves level 5.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it as
        // an option in turn. An argument beginning with two dashes counts as the next option:
        // '--frames --headless' fails with '--frames needs a value'. A single dash passes, which
        // lets '--seed -5' through.
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--check-content") {
            out.checkContent = true;
        } else if (a == "--editor") {
            out.editor = true;
        } else if (a == "--mirror-x") {
            out.mirrorX = true;
        } else if (a == "--mirror-z") {
            out.mirrorZ = true;
        } else if (a == "--section") {
            if (!value(out.section)) return false;
            if (out.section.empty()) {
                error = "--section expects a section name";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // The minimum of 1 keeps 0 free to mean "not given", which the checks after the loop
            // rely on; --levels does the same.
            if (!ParseInt<std::int64_t>(v, out.frames, 1, kMax64)) {
                error = "--frames expects a positive whole number, got '" + v + "'";
                return false;
            }
        } else if (a == "--levels") {
            if (!value(v)) return false;
            if (!ParseInt<std::int64_t>(v, out.levels, 1, kMax64)) {
                error = "--levels expects a positive whole number, got '" + v + "'";
                return false;
            }
        } else if (a == "--level" || a == "--print-level") {
            if (!value(v)) return false;
            std::int64_t n = 0;
            // Level 0 is a real level, so "not given" is told by the empty optional, which is
            // filled only once n has passed.
            if (!ParseInt<std::int64_t>(v, n, 0, kMaxLevel)) {
                error = a + " expects a level index from 0 to " + std::to_string(kMaxLevel) + ", got '" + v + "'";
                return false;
            }
            (a == "--level" ? out.level : out.printLevel) = n;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            std::int32_t s = 0;
            if (!ParseInt<std::int32_t>(v, s, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max())) {
                error = "--seed expects a 32-bit whole number, got '" + v + "'";
                return false;
            }
            out.seed = s;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // Splits at the first 'x': '540x960' gives '540' and '960'. '540x' leaves an empty
            // height and '540x960x2' leaves '960x2', and ParseInt refuses both. Width and height
            // are stored together, after both have passed.
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt<int>(v.substr(0, x), w, 64, 16384) ||
                !ParseInt<int>(v.substr(x + 1), h, 64, 16384)) {
                error = "--size expects WIDTHxHEIGHT in pixels (64 to 16384), got '" + v + "'";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "ready" && v != "nofill" && v != "fail") {
                error = "--ads expects ready, nofill or fail, got '" + v + "'";
                return false;
            }
            out.ads = v;
        } else if (a == "--lang") {
            if (!value(v)) return false;
            // Checks the shape only, not whether the language exists: 2 to 8 ASCII letters, '-' or
            // '_'. 'zh-Hans' passes with 7 characters, 'e' is too short.
            bool ok = v.size() >= 2 && v.size() <= 8;
            for (char c : v) ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_');
            if (!ok) {
                error = "--lang expects a language code such as 'en' or 'fr', got '" + v + "'";
                return false;
            }
            out.lang = v;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Help skips the combination checks below, so '--levels 3 --help' succeeds. The loop has still
    // read every argument, so an unknown option beside --help is an error.
    if (out.help) return true;
    if (!out.screenshot.empty() && out.frames == 0) {
        error = "--screenshot needs --frames N (the frame to capture)";
        return false;
    }
    if (!out.screenshot.empty() && out.headless) {
        error = "--screenshot needs a window (nothing is drawn with --headless)";
        return false;
    }
    if (out.levels > 0 && !out.autoplay) {
        error = "--levels goes with --autoplay";
        return false;
    }
    if ((out.mirrorX || out.mirrorZ) && out.section.empty()) {
        // One message for both flags: when both are given it names --mirror-x.
        error = std::string(out.mirrorX ? "--mirror-x" : "--mirror-z") + " goes with --section";
        return false;
    }
    return true;
}
