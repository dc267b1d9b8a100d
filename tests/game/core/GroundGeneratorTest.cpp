// GroundGenerator: walls from the neighbours, start and finish roles with and
// without mirroring, tile placement and coordinates, the lookup grid with SetTile
// and SaveCache, and the delayed merge of the tile meshes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/ambiance/AmbianceSpecialColor.h"
#include "game/core/GroundGenerator.h"
#include "tests/game/core/GroundFixture.h"

namespace {

using engine::LogLevel;

// Most tests here paint a small text map through the fixture, call Generate and read back the
// copies it made under the generator. Picture rows run from far to near, so the bottom line is y =
// 0, and a tile's y becomes z in the world. The grid tests leave Generate out: they load a map
// from JSON, edit the lookup grid and check when those edits reach the saved tile list. The merge
// tests must also let time run after Generate, because the single ground mesh appears later. The
// last fixture repeats the path with templates loaded from the content folder.
class GroundGeneratorTest : public tftest::GroundFixture {};

// The walls list doubles as the full list of built tiles, since its size is compared with the tile
// count. Each string has fixed slots for N, S, E and W, and a dash marks an open side: "NS-W" is
// open towards x + 1, "-SEW" towards y + 1.
struct WallsCase {
    const char* name;
    const char* picture;
    int width;  // -1: the picture's
    std::vector<std::pair<TilePos, std::string>> walls;
};

TEST_F(GroundGeneratorTest, WallsStandOnEverySideWithoutABuiltFullNeighbour)
{
    const WallsCase cases[] = {
        {"single tile", "#", -1, {{{0, 0}, "NSEW"}}},
        {"two along x share an open side", "##", -1, {{{0, 0}, "NS-W"}, {{1, 0}, "NSE-"}}},
        {"two along y", "#\n#", -1, {{{0, 1}, "N-EW"}, {{0, 0}, "-SEW"}}},
        {"an empty cell between", "#.#", -1, {{{0, 0}, "NSEW"}, {{2, 0}, "NSEW"}}},
        // The tile at x = 1 stays in the map but is not built: its neighbour keeps
        // the wall facing it.
        {"a full tile beyond width", "##", 1, {{{0, 0}, "NSEW"}}},
        {"a plus",
         ".#.\n###\n.#.",
         -1,
         {{{1, 0}, "-SEW"}, {{0, 1}, "NS-W"}, {{1, 1}, "----"}, {{2, 1}, "NSE-"}, {{1, 2}, "N-EW"}}},
    };
    for (const WallsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Paint(c.picture);
        // The override has to follow Paint, which sets the width from the picture. Only the width
        // shrinks, so the tile beyond it stays in the map data.
        if (c.width >= 0) generator->width = c.width;
        generator->Generate(false);
        EXPECT_EQ(Tiles().size(), c.walls.size());
        for (const auto& [pos, walls] : c.walls) {
            GroundTileTemplate* tile = TileAt(pos.x, pos.y);
            // ASSERT rather than EXPECT, because the next line dereferences the tile.
            ASSERT_NE(tile, nullptr) << pos.x << "," << pos.y;
            EXPECT_EQ(Walls(*tile), walls) << pos.x << "," << pos.y;
        }
        // The cases share one generator, so the copies are destroyed at once and the next case
        // counts only its own tiles.
        for (GroundTileTemplate* t : Tiles()) engine::DestroyImmediate(&t->GetObject());
        for (engine::Object* f : Finishes()) engine::DestroyImmediate(f);
    }
}

// With a tile size of 2, the centre of tile (0, 1) is ((0 + 0.5) * 2, 0, (1 + 0.5) * 2) = (1, 0,
// 3) in the generator's space. Adding the game node's (10, 1, 5) gives (11, 1, 8).
TEST_F(GroundGeneratorTest, CopiesSitOnTheirTileCentresAtTheTileSize)
{
    game->GetNode().SetPosition({10, 1, 5});
    Paint("#.\n.#");
    generator->Generate(false);
    ASSERT_EQ(Tiles().size(), 2u);
    GroundTileTemplate* far = Tiles()[0];  // tile (0, 1): the map is listed column by column
    const glm::vec3 p = far->GetNode().Position();
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 8);
    EXPECT_EQ(far->GetNode().LocalScale(), glm::vec3(kTileSize));
    EXPECT_EQ(&far->GetNode().Parent()->GetObject(), &generator->GetObject());
}

// Positions are map coordinates, not mirrored ones. An empty start means that StartPos must be
// null, and the finishes are listed in the order in which they are built, column by column.
struct RolesCase {
    bool mirrorZ;
    const char* picture;
    std::optional<TilePos> start;
    std::vector<TilePos> finishes;
};

// Without mirroring the S tile gives StartPos and the E tiles get finishes; with it the two
// letters trade places. In the last case the map has an S but no E, so mirrored it gets one finish
// at (1, 1) and no start.
TEST_F(GroundGeneratorTest, StartAndFinishSwapRolesWhenMirroredAlongZ)
{
    const RolesCase cases[] = {
        {false, "E\n#\nS", TilePos{0, 0}, {{0, 2}}},
        {true, "E\n#\nS", TilePos{0, 2}, {{0, 0}}},
        {false, "#E\n#E", std::nullopt, {{1, 0}, {1, 1}}},  // every end tile gets a finish
        {true, "#S\n##", std::nullopt, {{1, 1}}},
    };
    for (const RolesCase& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + (c.mirrorZ ? " mirrored" : ""));
        Paint(c.picture);
        generator->Generate(c.mirrorZ);
        if (c.start) {
            ASSERT_NE(TileAt(c.start->x, c.start->y), nullptr);
            EXPECT_EQ(generator->StartPos(), &TileAt(c.start->x, c.start->y)->GetNode());
        } else {
            EXPECT_EQ(generator->StartPos(), nullptr);
        }
        const std::vector<engine::Object*> finishes = Finishes();
        ASSERT_EQ(finishes.size(), c.finishes.size());
        for (size_t i = 0; i < finishes.size(); ++i) {
            // The game node is not moved in this test, so a tile's local centre can be compared
            // with the finish's world position.
            const glm::vec3 expected = generator->TilePosToLocal(c.finishes[i].x, c.finishes[i].y);
            EXPECT_LT(glm::distance(finishes[i]->GetNode().Position(), expected), 1e-4f);
            // The finish is flipped along z in advance. When the section above it is later scaled
            // by -1 along z, the two signs cancel and the finish is not seen mirrored.
            EXPECT_EQ(finishes[i]->GetNode().LocalScale(), c.mirrorZ ? glm::vec3(1, 1, -1) : glm::vec3(1));
        }
        for (GroundTileTemplate* t : Tiles()) engine::DestroyImmediate(&t->GetObject());
        for (engine::Object* f : finishes) engine::DestroyImmediate(f);
    }
}

// The node's offset is taken off and the rest divided by the tile size of 2. Behind the origin,
// -0.8 / 2 = -0.4 becomes 0 where rounding down would give -1, and -2.2 / 2 = -1.1 becomes -1. A
// caller therefore can't tell from tile 0 alone that a point lies inside the map. Height plays no
// part.
TEST_F(GroundGeneratorTest, WorldToTilePosTruncatesTowardsZero)
{
    game->GetNode().SetPosition({10, 0, 5});
    const std::pair<glm::vec3, TilePos> cases[] = {
        {{10 - 0.8f, 0, 5 - 0.8f}, {0, 0}},  // 0.4 tiles behind the origin
        {{10 + 4.1f, 7, 5 + 2.5f}, {2, 1}},
        {{10 - 2.2f, 0, 5 + 1.9f}, {-1, 0}},
        {{10, 0, 5}, {0, 0}},
    };
    for (const auto& [world, expected] : cases) {
        const TilePos got = generator->WorldToTilePos(world);
        EXPECT_EQ(got, expected) << world.x << "," << world.z << " gave " << got.x << "," << got.y;
    }
    // The result is local: the centre is ((1 + 0.5) * 2, 0, (2 + 0.5) * 2), without the game
    // node's (10, 0, 5).
    EXPECT_EQ(generator->TilePosToLocal(1, 2), glm::vec3(3, 0, 5));
}

TEST_F(GroundGeneratorTest, AHugeMapIsCutToTheLargestGridWithAnError)
{
    // The second tile's x is the largest 32-bit int, so a column count worked out as x + 1 in that
    // type would overflow.
    Load(R"({"width": 100000, "lenght": 100000, "tiles": [{"x": 1, "y": 1, "full": true},
             {"x": 2147483647, "y": 0, "full": true}]})");
    engine::LogCapture log;
    // GetCache builds the grid on demand, so the log capture has to be in place before this call.
    const GroundGenerator::Grid& grid = generator->GetCache();
    EXPECT_EQ(grid.Columns(), GroundGenerator::kMaxSide);
    EXPECT_EQ(grid.Rows(), GroundGenerator::kMaxSide);
    EXPECT_TRUE(generator->GetCachedTile({1, 1}));
    // One message covers both oversized sides and the tile that doesn't fit, and the later lookup
    // adds no second one.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // Saving writes back what the grid holds, so the tile that did not fit is gone from the map
    // for good.
    generator->SaveCache();
    EXPECT_EQ(generator->Tiles().size(), 1u);
}

TEST_F(GroundGeneratorTest, SetTileAnswersWhetherTheCellChanged)
{
    Load(R"({"width": 3, "lenght": 1, "tiles": [{"x": 2, "y": 0, "full": false, "type": "END"}]})");
    struct Case {
        TilePos pos;
        bool value;
        bool changed;
        std::optional<bool> fullAfter;  // none: no tile
    };
    // The order matters: the cases share one grid, and each starts from what the previous one
    // left. Cell (0, 0) goes from empty to full, is set again without change, and ends empty.
    const Case cases[] = {
        {{0, 0}, false, false, std::nullopt},  // empty cell cleared
        {{0, 0}, true, true, true},            // new tile
        {{0, 0}, true, false, true},           // already full
        {{2, 0}, true, true, true},            // a tile that is not full becomes full
        {{0, 0}, false, true, std::nullopt},   // cleared
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generator->SetTile(c.pos, c.value), c.changed) << c.pos.x << " " << c.value;
        const std::optional<GroundTile> tile = generator->GetCachedTile(c.pos);
        EXPECT_EQ(tile.has_value(), c.fullAfter.has_value());
        if (tile && c.fullAfter) {
            EXPECT_EQ(tile->full, *c.fullAfter);
        }
    }
    EXPECT_EQ(generator->GetCachedTile({2, 0})->type, TileType::END);  // kept when it became full
    EXPECT_EQ(generator->GetCachedTile({0, 0}), std::nullopt);

    engine::LogCapture log;
    // Both calls are outside the grid and return false, but only the attempt to fill a cell is
    // logged. Clearing one that doesn't exist is silent, since there is nothing to remove.
    EXPECT_FALSE(generator->SetTile({3, 0}, true));
    EXPECT_FALSE(generator->SetTile({-1, 0}, false));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"GroundGenerator cannot set tile (3, 0) outside its 3 x 1 grid"});
}

TEST_F(GroundGeneratorTest, TheGridHoldsTilesBeyondTheMapUntilSaveCacheDropsThem)
{
    Load(R"({"width": 2, "lenght": 2, "tiles": [
        {"x": 1, "y": 1, "full": true}, {"x": 3, "y": 0, "full": true},
        {"x": 0, "y": 0, "full": false}, {"x": 0, "y": 0, "full": true, "type": "START"}]})");
    GroundGenerator::Grid& grid = generator->GetCache();
    // The grid grows past the map's width to hold the tile at x = 3, hence 3 + 1 = 4 columns,
    // while the 2 rows already suffice.
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(generator->GetCachedTile({0, 0}), (GroundTile{0, 0, true, TileType::START}));  // the later one
    EXPECT_EQ(generator->GetCachedTile({4, 0}), std::nullopt);
    EXPECT_EQ(generator->GetCachedTile({0, -1}), std::nullopt);
    EXPECT_TRUE(generator->GetCachedTile({3, 0}).has_value());

    // Edits to a grid larger than the map stay until they are saved.
    EXPECT_TRUE(generator->SetTile({1, 0}, true));
    EXPECT_TRUE(generator->SetTile({0, 1}, true));
    EXPECT_TRUE(generator->GetCachedTile({1, 0}).has_value());
    // Saving clips to width x lenght and replaces the tile list. The grid then has the map's own
    // size again, so the tile at x = 3 can't be recovered from it.
    generator->SaveCache();
    const std::vector<GroundTile> expected = {
        {0, 0, true, TileType::START},
        {0, 1, true, TileType::DEFAULT},
        {1, 0, true, TileType::DEFAULT},
        {1, 1, true, TileType::DEFAULT}};  // column-major; (3, 0) is outside 2 x 2
    EXPECT_EQ(generator->Tiles(), expected);
    EXPECT_EQ(generator->GetCache().Columns(), 2);
    EXPECT_EQ(generator->GetCachedTile({3, 0}), std::nullopt);
}

// GetCache compares the grid with the map's size and reads the saved tiles again when they differ.
// Edits that were not passed through SaveCache are lost on the way: the tile cleared here comes
// back. Save before changing width or lenght.
TEST_F(GroundGeneratorTest, ChangingTheMapSizeRebuildsTheGridFromTheSavedTiles)
{
    Paint("##");
    EXPECT_TRUE(generator->SetTile({0, 0}, false));  // not saved
    generator->lenght = 3;
    EXPECT_EQ(generator->GetCache().Rows(), 3);
    EXPECT_TRUE(generator->GetCachedTile({0, 0}).has_value());
}

TEST_F(GroundGeneratorTest, TheTileMeshesMergeIntoOneGroundMeshAfterATenthOfASecond)
{
    Paint("##\nS#");
    generator->Generate(false);
    // The section is mirrored after generation; the merge works in the generator's space.
    game->GetNode().SetLocalScale({1, 1, -1});
    // Read from the template, whose mesh is the one that each tile copy shows.
    const size_t tileVertices = tileTemplate->graphic->GetComponent<engine::MeshFilter>()->GetMesh()->VertexCount();

    // The two runs enclose the delay of 0.1 seconds: at 0.08 nothing is merged yet, at 0.13 it
    // must be done.
    RunFor(0.08);
    EXPECT_EQ(generator->GetComponent<engine::MeshFilter>(), nullptr);
    engine::LogCapture log;
    RunFor(0.05);
    auto* filter = generator->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const engine::Mesh* mesh = filter->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The merge joins the four meshes without dropping or welding vertices.
    EXPECT_EQ(mesh->VertexCount(), 4 * tileVertices);
    EXPECT_EQ(mesh->SubMeshCount(), 1u);
    // Two tiles of size 2 span 0 to 4 on both axes. If the merge used world space, the mirrored
    // parent would turn the z range into -4 to 0.
    const engine::Bounds b = mesh->GetBounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4);
    EXPECT_NEAR(b.min.y, -0.4, 1e-4);
    EXPECT_NEAR(b.min.z, 0, 1e-4);
    EXPECT_NEAR(b.max.x, 4, 1e-4);
    EXPECT_NEAR(b.max.y, 0, 1e-4);
    EXPECT_NEAR(b.max.z, 4, 1e-4);

    auto* renderer = generator->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial(), material.get());
    auto* special = generator->GetComponent<Ambiance::AmbianceSpecialColor>();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->id, "ground");
    // Only the graphic is switched off. The tile object has to stay active, or its wall colliders
    // would go with it.
    for (GroundTileTemplate* t : Tiles()) {
        EXPECT_FALSE(t->graphic->ActiveSelf());
        EXPECT_TRUE(t->GetObject().ActiveInHierarchy());
    }
    std::vector<engine::BoxCollider*> walls;  // active ones: two per tile of the square
    generator->GetComponentsInChildren(walls);
    // In a 2 x 2 square each tile has two neighbours and so two outer sides: 4 * 2 = 8.
    EXPECT_EQ(walls.size(), 8u);
    for (engine::BoxCollider* w : walls) EXPECT_TRUE(w->IsActiveAndEnabled());

    // On its first frame the marker looks for the ambiance's "ground" material.
    app.Step(1.0 / 60.0);
    EXPECT_EQ(log.Count("AmbianceSpecialColor failed to find special material id ground"), 1);
}

TEST_F(GroundGeneratorTest, AnInvisibleGroundHidesItsGraphicsAndMergesNothing)
{
    engine::LogCapture log;  // the merged ground finds no ambiance here
    Paint("S#");
    // Set before Generate, which reads it while building; the tile graphics are off before any
    // time has run.
    generator->isVisible = false;
    generator->Generate(false);
    for (GroundTileTemplate* t : Tiles()) EXPECT_FALSE(t->graphic->ActiveSelf());
    RunFor(0.15);
    auto* filter = generator->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // Hidden graphics are left out of the merge, but the filter and an empty mesh are still
    // created, so code that reads them after the delay finds them in both cases.
    EXPECT_EQ(filter->GetMesh()->VertexCount(), 0u);
    // The material was taken before the graphics were hidden.
    EXPECT_EQ(generator->GetComponent<engine::MeshRenderer>()->SharedMaterial(), material.get());
}

// SetVisible acts on different things over time. Until the merge it switches each tile's graphic;
// afterwards it switches the renderer of the merged mesh, as the tile graphics are already off.
TEST_F(GroundGeneratorTest, SetVisibleShowsTheTileGraphicsOrTheMergedGround)
{
    engine::LogCapture log;  // the merged ground finds no ambiance here
    Paint("S#");
    generator->Generate(false);
    generator->SetVisible(false);
    EXPECT_FALSE(generator->isVisible);
    for (GroundTileTemplate* t : Tiles()) EXPECT_FALSE(t->graphic->ActiveSelf());
    generator->SetVisible(true);
    for (GroundTileTemplate* t : Tiles()) EXPECT_TRUE(t->graphic->ActiveSelf());
    RunFor(0.15);
    generator->SetVisible(false);
    EXPECT_FALSE(generator->GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(GroundGeneratorTest, GenerateWithoutATileTemplateLogsAndBuildsNothing)
{
    auto def = std::make_shared<CoreDef>();
    game->GetComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "empty");
    // Placed under the game node so that it finds the provider there, which now holds a CoreDef
    // without templates.
    engine::Object* other = app.GetScene().CreateObject("Bare", &game->GetNode());
    auto* bare = other->AddComponent<GroundGenerator>();
    engine::LogCapture log;
    bare->Generate(false);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"GroundGenerator Bare has no tile template to build with"});
    EXPECT_EQ(other->GetNode().ChildCount(), 0u);
    // Generate returns before it starts the delayed merge, so no routine is left running for a
    // ground that was never built.
    EXPECT_EQ(bare->RunningRoutineCount(), 0);
}

TEST_F(GroundGeneratorTest, ClosestAndRandomTilesAreValidFullTiles)
{
    EXPECT_EQ(generator->GetRandomTile(), std::nullopt);
    // Both lookups return an empty optional on a map without tiles, so callers have to check
    // before using the result.
    EXPECT_EQ(generator->GetClosestTile({0, 0, 0}), std::nullopt);
    Paint("#.#\n...\n#.#");
    game->GetNode().SetPosition({100, 0, 0});
    // Tile centres at x 1 and 5 (plus 100); 3 is halfway: the earlier tile wins.
    EXPECT_EQ(generator->GetClosestTile({103, 0, 1})->Pos(), (TilePos{0, 0}));
    // The local point is (4, 6). The centre of tile (2, 2) is (5, 5), about 1.4 away, and the next
    // nearest, (5, 1), is about 5.1 away.
    EXPECT_EQ(generator->GetClosestTile({104, 9, 6})->Pos(), (TilePos{2, 2}));
    // Four of the nine cells are full. A draw that also took empty cells would almost surely show
    // within twenty tries.
    for (int i = 0; i < 20; ++i) {
        const std::optional<GroundTile> t = generator->GetRandomTile();
        ASSERT_TRUE(t.has_value());
        EXPECT_TRUE(t->full && generator->IsTileValid(*t));
    }
}

TEST_F(GroundGeneratorTest, FilterYieldsTheMatchingColumnsInOrder)
{
    Grid2D<int> grid(3, 2);
    grid(0, 1) = 5;
    grid(2, 0) = 7;
    // The predicate gets a whole column, indexed by y. The columns are {0, 5}, {0, 0} and {7, 0},
    // so the middle one is dropped.
    const auto columns = GroundGenerator::Filter(grid, [](const std::vector<int>& c) { return c[0] + c[1] > 0; });
    EXPECT_EQ(columns, (std::vector<std::vector<int>>{{0, 5}, {7, 0}}));
}

/// The shipped tile and finish templates in place of the ones built in code.
class GroundContentTest : public tftest::GroundFixture {
protected:
    // The content root is shared by the whole process, so the old value is stored before the body
    // replaces it.
    GroundContentTest() : previousRoot(engine::Assets::ContentRoot())
    {
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    }
    ~GroundContentTest() override
    {
        // Templates loaded from this root are dropped before the old root returns, so later tests
        // don't pick them up from the cache.
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(previousRoot);
    }
    std::string previousRoot;
};

TEST_F(GroundContentTest, TheShippedTileIsWalledOnItsOpenSidesAndMergesItsGraphic)
{
    std::vector<engine::ContentError> errors;
    engine::Object* tileRoot = engine::Assets::LoadTemplate("templates/ground/Tile.json", &errors);
    engine::Object* finish = engine::Assets::LoadTemplate("templates/ground/Finish.json", &errors);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    auto* shipped = tileRoot->GetComponent<GroundTileTemplate>();
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shipped->graphic, nullptr);
    auto* combined = shipped->graphic->GetComponent<CombinedMesh>();
    ASSERT_NE(combined, nullptr);
    // The reference stored in the template must lead to the filter on the same graphic, as the
    // merge takes its mesh from there.
    EXPECT_EQ(combined->meshFilter.Get(), shipped->graphic->GetComponent<engine::MeshFilter>());

    // A copy keeps the fixture's other settings and leaves its own CoreDef unchanged.
    auto def = std::make_shared<CoreDef>(*coreDef);
    def->ground.tileTemplate = shipped;
    def->ground.finishTemplate = finish;
    game->GetComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "shipped");
    Paint("E\nS#");
    generator->Generate(false);
    ASSERT_EQ(Tiles().size(), 3u);
    EXPECT_EQ(Walls(*TileAt(0, 0)), "-S-W");
    EXPECT_EQ(Walls(*TileAt(1, 0)), "NSE-");
    EXPECT_EQ(Walls(*TileAt(0, 1)), "N-EW");

    engine::LogCapture log;  // no ambiance here
    RunFor(0.15);
    const size_t tileVertices = combined->meshFilter->GetMesh()->VertexCount();
    EXPECT_EQ(generator->GetComponent<engine::MeshFilter>()->GetMesh()->VertexCount(), 3 * tileVertices);
    for (GroundTileTemplate* t : Tiles()) {
        EXPECT_FALSE(t->graphic->ActiveInHierarchy());
        auto* floor = t->GetComponent<engine::BoxCollider>();  // on the tile itself: stays when merged
        ASSERT_NE(floor, nullptr);
        EXPECT_TRUE(floor->IsActiveAndEnabled());
    }
}

}  // namespace
