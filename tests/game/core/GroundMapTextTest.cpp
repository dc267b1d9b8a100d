// GroundMapText: reading ASCII ground maps (rows, padding, the errors with their
// line and column), writing them into a generator and back, and finding and
// rewriting the GroundGenerator of a section template's JSON.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundMapText.h"

namespace {

// These tests follow a ground map between three forms: the text picture, the generator's tile list
// and the JSON of a template component. Parse turns text into a Map without touching a generator,
// Apply puts that Map into one, and Print or WriteInto take it out again as text or JSON. ReadFrom
// goes the other way, from JSON into the generator. Each test gets its own generator on a bare
// object.
class GroundMapTextTest : public ::testing::Test {
protected:
    GroundMapTextTest() : object(engine::Object::Create("Ground", nullptr))
    {
        generator = object->AddComponent<GroundGenerator>();
    }
    ~GroundMapTextTest() override { engine::DestroyImmediate(object); }

    engine::Object* object;
    // Owned by object, so it ends when the destructor destroys that.
    GroundGenerator* generator;
};

TEST_F(GroundMapTextTest, TheTopLineIsTheFarthestRowAndShortLinesArePadded)
{
    GroundMapText::Map map;
    GroundMapText::Error error;
    // The widest line sets the width of 3, and the single '#' is filled up with empty cells on its
    // right. Carriage returns are dropped, a space counts as an empty cell, and the blank lines at
    // the end add no rows, so y = 0 is the line " S#".
    ASSERT_TRUE(GroundMapText::Parse("..E\r\n#\n S#\n\n  \n", map, error)) << error.ToString("map");
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.lenght, 3);
    // Parse lists tiles in reading order, top row first. That differs from the column order of a
    // generator's saved list.
    const std::vector<GroundTile> expected = {{2, 2, true, TileType::END},
                                              {0, 1, true, TileType::DEFAULT},
                                              {1, 0, true, TileType::START},
                                              {2, 0, true, TileType::DEFAULT}};
    EXPECT_EQ(map.tiles, expected);
    EXPECT_TRUE(map.HasStart());
}

TEST_F(GroundMapTextTest, BadPicturesAreRefusedWithTheirPlace)
{
    // Lines and columns count from 1 at the top left, as in an editor, not in map coordinates. A
    // tab has no visible form and is shown by its code. An error about the picture as a whole
    // carries no line or column.
    const std::pair<const char*, const char*> cases[] = {
        {"##\n#x#\n", "map.txt:2:2: unknown character 'x'; expected '#', 'S', 'E', '.' or ' '"},
        {"#\t#", "map.txt:1:2: unknown character 0x09; expected '#', 'S', 'E', '.' or ' '"},
        {".S.\n##\n#S", "map.txt:3:2: a second start tile 'S' (the first is at line 1, column 2)"},
        {"", "map.txt: the map has no tile (draw full tiles with '#', 'S' and 'E')"},
        {"...\n. .\n\n", "map.txt: the map has no tile (draw full tiles with '#', 'S' and 'E')"},
    };
    for (const auto& [picture, message] : cases) {
        GroundMapText::Map map;
        GroundMapText::Error error;
        EXPECT_FALSE(GroundMapText::Parse(picture, map, error)) << picture;
        EXPECT_EQ(error.ToString("map.txt"), message);
    }
}

TEST_F(GroundMapTextTest, PicturesBeyondTheLargestMapAreRefusedBeforeAnythingIsBuilt)
{
    std::string full;  // 256 x 256: the largest map
    // With its line ends this picture has 256 * 258 = 66048 bytes, well below the byte limit, so
    // both sides can reach their maximum.
    for (int i = 0; i < GroundGenerator::kMaxSide; ++i) full += std::string(GroundGenerator::kMaxSide, '#') + "\r\n";
    GroundMapText::Map map;
    GroundMapText::Error error;
    ASSERT_TRUE(GroundMapText::Parse(full, map, error)) << error.ToString("map.txt");
    EXPECT_EQ(map.width, 256);
    EXPECT_EQ(map.lenght, 256);

    // The last picture is one line of 307200 columns and breaks the column limit too. The byte
    // message shows that the total size is checked first, before the text is split up.
    const std::pair<std::string, std::string> cases[] = {
        {full + "#\n", "map.txt: the picture has 257 rows; a map has at most 256"},
        {"#\n" + std::string(257, '#'), "map.txt:2:257: the line has 257 columns; a map has at most 256"},
        {std::string(300 * 1024, '#'), "map.txt: the picture has 307200 bytes; at most 131072 are read"},
    };
    for (const auto& [picture, message] : cases) {
        GroundMapText::Map map;
        GroundMapText::Error error;
        EXPECT_FALSE(GroundMapText::Parse(picture, map, error)) << picture;
        EXPECT_EQ(error.ToString("map.txt"), message);
    }
}

TEST_F(GroundMapTextTest, ApplyReplacesTheMapAndPrintDrawsItBack)
{
    // An older, larger map with a tile beyond its width: all of it goes.
    std::string error;
    ASSERT_TRUE(GroundMapText::ReadFrom(
        engine::Json::parse(R"({"width": 4, "lenght": 4, "tiles": [{"x": 3, "y": 3, "full": true},
                                {"x": 5, "y": 0, "full": true}, {"x": 0, "y": 0, "full": true}]})"),
        *generator, error))
        << error;
    const std::string picture = ".E.\n###\n#S.\n";
    GroundMapText::Map map;
    GroundMapText::Error parseError;
    ASSERT_TRUE(GroundMapText::Parse(picture, map, parseError));
    // Apply also saves: Tiles() below shows the new list without a call to SaveCache, and nothing
    // of the old 4 x 4 map remains.
    GroundMapText::Apply(map, *generator);

    EXPECT_EQ(generator->width, 3);
    EXPECT_EQ(generator->lenght, 3);
    const std::vector<GroundTile> saved = {{0, 0, true, TileType::DEFAULT}, {0, 1, true, TileType::DEFAULT},
                                           {1, 0, true, TileType::START},   {1, 1, true, TileType::DEFAULT},
                                           {1, 2, true, TileType::END},     {2, 1, true, TileType::DEFAULT}};
    EXPECT_EQ(generator->Tiles(), saved);
    // The texts match exactly because the picture is already in the form that Print writes: dots
    // for empty cells, rows of full width and a line end after each row.
    EXPECT_EQ(GroundMapText::Print(*generator), picture);
}

TEST_F(GroundMapTextTest, TheFirstGroundGeneratorOfATemplateIsRewrittenInPlace)
{
    engine::Json doc = engine::Json::parse(R"({
        "$type": "Template",
        "root": {"name": "S", "components": [{"$type": "Section", "difficulty": 2}],
                 "children": [
                     {"name": "Deco", "components": [{"$type": "MeshFilter"}]},
                     {"name": "Ground", "components": [
                         {"$type": "GroundGenerator", "id": "g", "width": 9, "isVisible": false, "lenght": 9,
                          "tiles": []}]},
                     {"name": "Second", "components": [{"$type": "GroundGenerator"}]}]}})");
    // The search goes down through the children in order and stops at the first match. The pointer
    // leads into doc, so writing through it changes the document itself, and it is valid only as
    // long as doc keeps that element.
    engine::Json* component = GroundMapText::FindGenerator(doc);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->value("id", ""), "g");

    GroundMapText::Map map;
    GroundMapText::Error error;
    ASSERT_TRUE(GroundMapText::Parse("E\nS", map, error));
    GroundMapText::Apply(map, *generator);
    // Only width, lenght and tiles are replaced, each at its old place among the keys. The id and
    // isVisible keep the document's values, whatever the generator holds.
    GroundMapText::WriteInto(*generator, *component);
    EXPECT_EQ(component->dump(), R"({"$type":"GroundGenerator","id":"g","width":1,"isVisible":false,"lenght":2,)"
                                 R"("tiles":[{"x":0,"y":0,"full":true,"type":1},{"x":0,"y":1,"full":true,"type":2}]})");
    EXPECT_EQ(doc["root"]["children"][2]["components"][0].dump(), R"({"$type":"GroundGenerator"})");

    engine::Json scene = engine::Json::parse(R"({"$type": "Scene", "objects": [{"name": "A"}]})");
    // A document without a generator gives null, which callers must check before WriteInto.
    EXPECT_EQ(GroundMapText::FindGenerator(scene), nullptr);
}

TEST_F(GroundMapTextTest, ReadFromReportsWhatIsWrongInTheComponent)
{
    std::string error;
    // Reading goes on after the first problem. Both are returned in one string, one per line, each
    // led by the path of its field.
    EXPECT_FALSE(GroundMapText::ReadFrom(engine::Json::parse(R"({"width": "wide", "colour": 1})"), *generator, error));
    EXPECT_EQ(error,
              "/width: expected an integer, found a string\n/colour: unknown field \"colour\" for GroundGenerator");
}

}  // namespace
