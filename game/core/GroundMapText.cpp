/*
 * Converts a ground map between three forms: picture text, a generator's cell cache and a
 * component's JSON. Parse checks text and fills a Map without touching a generator; Apply puts
 * that Map into the generator's cache and saves it, and Print draws the cache as text again.
 * FindGenerator locates the component inside a document, and ReadFrom and WriteInto carry its
 * fields to and from a generator. Parse and Print must flip rows the same way, or a printed map
 * would read back upside down.
 */
#include "game/core/GroundMapText.h"

#include <algorithm>
#include <cstdio>

#include "engine/reflect/Context.h"
#include "engine/reflect/Fields.h"
#include "game/core/GroundGenerator.h"

namespace {

// Shows a byte readably in an error message: 'x' for printable ASCII, hex for the rest, so a tab
// becomes 0x09. The unsigned cast matters where char is signed: byte 0xC3 would otherwise be
// negative and fail to print as two digits.
std::string Quoted(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", u);
    return buf;
}

// Only spaces count as blank, and an empty line does too. A line holding a tab is kept, so Parse
// reports the tab as an unknown character.
bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

char TileChar(const std::optional<GroundTile>& tile)
{
    if (!tile || !tile->full) return '.';
    switch (tile->type) {
        case TileType::START:
            return 'S';
        case TileType::END:
            return 'E';
        default:
            return '#';
    }
}

// Looks at an object's own components before descending into its children. The result points into
// the given JSON, so it is valid only while the arrays around it stay unchanged.
engine::Json* FindIn(engine::Json& object)
{
    if (!object.is_object()) return nullptr;
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
        for (engine::Json& c : *comps)
            if (c.is_object() && c.value("$type", std::string()) == "GroundGenerator") return &c;
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (engine::Json& child : *children)
            if (engine::Json* found = FindIn(child)) return found;
    return nullptr;
}

}  // namespace

bool GroundMapText::Map::HasStart() const
{
    return std::any_of(tiles.begin(), tiles.end(), [](const GroundTile& t) { return t.type == TileType::START; });
}

std::string GroundMapText::Error::ToString(std::string_view file) const
{
    std::string out(file);
    if (line > 0) {  // appended piece by piece: `":" + std::to_string` trips GCC 12's -Wrestrict
        out += ':';
        out += std::to_string(line);
        out += ':';
        out += std::to_string(column);
    }
    return out + ": " + message;
}

bool GroundMapText::Parse(std::string_view text, Map& out, Error& error)
{
    if (text.size() > kMaxTextBytes) {
        error = {0, 0,
                 "the picture has " + std::to_string(text.size()) + " bytes; at most " + std::to_string(kMaxTextBytes) +
                     " are read"};
        return false;
    }
    std::vector<std::string_view> lines;
    // A line break at the very end adds no empty line: for "#\n" the second start is 2, the text's
    // size, and the loop stops.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();

    // Counted after trailing blank lines are dropped, so those never use up the limit; blank lines
    // above the drawing do count as rows.
    if (lines.size() > static_cast<size_t>(GroundGenerator::kMaxSide)) {
        error = {0, 0,
                 "the picture has " + std::to_string(lines.size()) + " rows; a map has at most " +
                     std::to_string(GroundGenerator::kMaxSide)};
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > static_cast<size_t>(GroundGenerator::kMaxSide)) {
            // Points at the first column past the limit. Trailing spaces count towards a line's
            // length.
            error = {static_cast<int>(i) + 1, GroundGenerator::kMaxSide + 1,
                     "the line has " + std::to_string(lines[i].size()) + " columns; a map has at most " +
                         std::to_string(GroundGenerator::kMaxSide)};
            return false;
        }

    Map map;
    map.lenght = static_cast<int>(lines.size());
    int startLine = 0, startColumn = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const int y = map.lenght - 1 - static_cast<int>(i);
        // Width comes from line length, not from the tiles, so "#.." is 3 wide with one tile.
        map.width = std::max(map.width, static_cast<int>(lines[i].size()));
        for (size_t c = 0; c < lines[i].size(); ++c) {
            const char ch = lines[i][c];
            const int column = static_cast<int>(c) + 1;
            TileType type = TileType::DEFAULT;
            switch (ch) {
                case '.':
                case ' ':
                    // Goes on to the next column, skipping the push_back below the switch; empty
                    // cells are never stored.
                    continue;
                case '#':
                    break;
                case 'S':
                    // Line numbers begin at 1, so 0 means no start has been seen.
                    if (startLine > 0) {
                        error = {lineNo, column,
                                 "a second start tile 'S' (the first is at line " + std::to_string(startLine) +
                                     ", column " + std::to_string(startColumn) + ")"};
                        return false;
                    }
                    startLine = lineNo;
                    startColumn = column;
                    type = TileType::START;
                    break;
                case 'E':
                    type = TileType::END;
                    break;
                default:
                    error = {lineNo, column,
                             "unknown character " + Quoted(ch) + "; expected '#', 'S', 'E', '.' or ' '"};
                    return false;
            }
            map.tiles.push_back(GroundTile{static_cast<int>(c), y, true, type});
        }
    }
    // Empty text and text of only blank lines also end here.
    if (map.tiles.empty()) {
        error = {0, 0, "the map has no tile (draw full tiles with '#', 'S' and 'E')"};
        return false;
    }
    // Assigned only on success; on every failure the caller's map is left as it was.
    out = std::move(map);
    return true;
}

void GroundMapText::Apply(const Map& map, GroundGenerator& generator)
{
    generator.width = map.width;
    generator.lenght = map.lenght;
    {
        const GroundGenerator::Grid& grid = generator.GetCache();
        // Clears by the grid's own bounds rather than the new width and lenght, so old tiles
        // outside a smaller map go too.
        const int columns = grid.Columns(), rows = grid.Rows();
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) generator.SetTile({x, y}, false);
    }
    for (const GroundTile& tile : map.tiles) {
        generator.SetTile(tile.Pos(), true);
        // SetTile takes no type, so the type is written straight into the cached cell, and
        // SaveCache has to come after this loop. A cell left without a tile is skipped.
        std::optional<GroundTile>& cell = generator.GetCache()(tile.x, tile.y);
        if (cell) cell->type = tile.type;
    }
    generator.SaveCache();
}

std::string GroundMapText::Print(GroundGenerator& generator)
{
    std::string out;
    // Each row is filled out to the full width, so "#" above "##" prints as "#." above "##".
    for (int y = generator.lenght - 1; y >= 0; --y) {
        for (int x = 0; x < generator.width; ++x) out += TileChar(generator.GetCachedTile({x, y}));
        out += '\n';
    }
    return out;
}

engine::Json* GroundMapText::FindGenerator(engine::Json& document)
{
    if (!document.is_object()) return nullptr;
    if (auto root = document.find("root"); root != document.end())
        if (engine::Json* found = FindIn(*root)) return found;
    if (auto objects = document.find("objects"); objects != document.end() && objects->is_array())
        for (engine::Json& o : *objects)
            if (engine::Json* found = FindIn(o)) return found;
    return nullptr;
}

void GroundMapText::WriteInto(const GroundGenerator& generator, engine::Json& component)
{
    engine::WriteContext ctx;
    // Written to a temporary first, so that just three keys are copied and the component's others
    // survive.
    engine::Json fields;
    engine::WriteFields(generator, fields, ctx);
    for (const char* key : {"width", "lenght", "tiles"}) component[key] = fields[key];
}

bool GroundMapText::ReadFrom(const engine::Json& component, GroundGenerator& generator, std::string& error)
{
    engine::ReadContext ctx;
    engine::ReadFieldsOf(engine::TypeOf<GroundGenerator>(), &generator, component, ctx, {"id", "enabled"});
    // Drops text from an earlier call, since the loop only appends.
    error.clear();
    for (const engine::ContentError& e : ctx.errors) {
        if (!error.empty()) error += '\n';
        error += (e.path.empty() ? "" : e.path + ": ") + e.message;
    }
    return ctx.Ok();
}
