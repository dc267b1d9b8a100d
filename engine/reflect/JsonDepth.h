#pragma once
// The nesting depth of a JSON text, read before the text is parsed: the parser and
// everything that walks a parsed document recurse once per level, so a hostile file of
// a few kilobytes nested a hundred thousand deep would overflow the stack. Content,
// the saved file and the preferences are refused beyond kMaxJsonDepth.
#include <string_view>

namespace engine {

/// Levels of arrays and objects any real file of ours needs, with room to spare.
inline constexpr int kMaxJsonDepth = 256;

/// True when arrays and objects in `text` nest deeper than `limit` (brackets inside
/// strings do not count). Stops at the first level past the limit.
inline bool JsonNestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace engine
