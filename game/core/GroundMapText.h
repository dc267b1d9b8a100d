#pragma once
// GroundMapText: a ground map as an ASCII picture, and the GroundGenerator of a
// section template's JSON, for the authoring tools (tools/section_painter).
//
// The picture has one text line per map row, the top line being the farthest row
// (the largest y), and one character per column:
//     '#' a full tile     'S' the start tile (full, START)     'E' an end tile (full, END)
//     '.' or ' ' no tile
// Lines shorter than the longest are padded with empty cells; a final line break
// and blank lines after the last drawn line are ignored, a '\r' before a line
// break too. At most one 'S'; any number of 'E' (each gets a finish).
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "game/core/GroundTile.h"

class GroundGenerator;

class GroundMapText {
public:
    /// A parsed picture: its size and its full tiles, in reading order.
    struct Map {
        int width = 0;
        int lenght = 0;
        std::vector<GroundTile> tiles;
        bool HasStart() const;
    };

    /// Where a picture is wrong: a 1-based line and column (0: the whole picture).
    struct Error {
        int line = 0;
        int column = 0;
        std::string message;
        /// "map.txt:3:7: <message>", or "map.txt: <message>" for the whole picture.
        std::string ToString(std::string_view file) const;
    };

    /// The largest picture text read (a full 256 x 256 map with "\r\n" line ends
    /// is 66,048 bytes).
    static constexpr size_t kMaxTextBytes = 128 * 1024;

    /// Reads a picture; false with `error` set on an unknown character, a second
    /// start tile, a picture without a full tile, a text over kMaxTextBytes, or more
    /// than GroundGenerator::kMaxSide rows or columns.
    static bool Parse(std::string_view text, Map& out, Error& error);

    /// Replaces the generator's map with `map`: width and lenght, every old cell
    /// cleared, SetTile for each tile with its type, then SaveCache.
    static void Apply(const Map& map, GroundGenerator& generator);

    /// The generator's map inside width × lenght as a picture ('#', 'S', 'E', '.';
    /// a tile that is not full is '.'), one line per row ending in '\n'.
    static std::string Print(GroundGenerator& generator);

    /// The first component of type GroundGenerator in a template's or a scene's
    /// JSON, searched depth first (an object's components, then its children);
    /// nullptr when there is none.
    static engine::Json* FindGenerator(engine::Json& document);

    /// Sets "width", "lenght" and "tiles" of a GroundGenerator component's JSON to
    /// the generator's, written by the engine's field writer; other keys are kept.
    static void WriteInto(const GroundGenerator& generator, engine::Json& component);

    /// Reads a GroundGenerator component's JSON into `generator`; false with the
    /// problems (one per line) in `error`.
    static bool ReadFrom(const engine::Json& component, GroundGenerator& generator, std::string& error);
};
