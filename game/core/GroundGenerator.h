#pragma once
// GroundGenerator: builds a section's walkable ground from its authored tile map.
//
// The map is a list of GroundTile on an integer grid: column x along +X, row y
// along +Z, the centre of tile (x, y) at ((x + 0.5) × tilesSize, 0, (y + 0.5) ×
// tilesSize) from the generator. Generate(mirrorZ) places one copy of
// CoreDef.ground.tileTemplate per valid full tile (0 ≤ x < width, 0 ≤ y < lenght),
// scaled to the tile size, with a wall on every side that has no full neighbour;
// it records the start tile's node (StartPos) and puts a copy of the finish
// template on the end tile. With mirrorZ the roles swap (the section is about to
// be mirrored along Z, which reverses the rows): the player starts on the END
// tile and the finish, its scale flipped along Z to cancel the mirroring, sits
// on the START tile. 0.1 s of game time later the CombineMeshes routine merges every
// active CombinedMesh below the generator into one mesh drawn with the first
// tile's material, hides the tile meshes (their colliders stay) and marks the
// merged ground for the ambiance ("ground" special colour).
//
// A side is open when the neighbour there is a full tile that is built too; a
// full tile beyond width × lenght is never built, so the side facing it keeps its
// wall.
//
// The lookup grid (GetCache) is built from `tiles` on first use, sized to hold
// width × lenght and every tile beyond it. It is kept, with the edits SetTile makes to
// it, until width or lenght change; SaveCache writes the grid back to `tiles`
// (column-major, full tiles inside width × lenght only) and drops the grid so it
// is rebuilt from what was saved.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/Grid2D.h"
#include "game/core/GroundTile.h"

class GroundTileTemplate;

class GroundGenerator final : public CoreBehaviour {
public:
    ENGINE_COMPONENT(GroundGenerator)

    /// The lookup grid: [column, row], an empty cell being no tile.
    using Grid = Grid2D<std::optional<GroundTile>>;

    /// The largest map: columns and rows (larger maps and tiles beyond are cut).
    static constexpr int kMaxSide = 256;

    /// Number of columns (x) of the map.
    int width = 0;
    /// Number of rows (y) of the map.
    int lenght = 0;
    /// Whether the tile graphics are shown (read from content, never written).
    bool isVisible = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("width", &GroundGenerator::width);
        f.Field("lenght", &GroundGenerator::lenght);
        f.Field("isVisible", &GroundGenerator::isVisible, engine::NotSaved);
        f.Field("StartPos", &GroundGenerator::startPos_, engine::NotAuthored);
        f.Field("tiles", &GroundGenerator::tiles_);
    }

    /// Builds the ground (see the top of this file). Without a tile template it logs
    /// an error and builds nothing.
    void Generate(bool mirrorZ) { Generate(mirrorZ, nullptr); }
    /// Generate with `gateTemplate` (when set) in place of the finish: the first finish
    /// tile in map order gets a copy of it (its scale flipped along Z like a finish's
    /// under mirrorZ) and the other finish tiles get nothing. A section that a level
    /// plays before others ends there.
    void Generate(bool mirrorZ, const engine::Object* gateTemplate);
    /// The same as Generate.
    void Setup(bool mirrorZ) { Generate(mirrorZ); }

    /// The start tile's copy, set by Generate; none before, or when the map has no
    /// start tile (END with mirrorZ).
    engine::Node* StartPos() const { return startPos_.Get(); }
    /// The tile copy that carries the first finish (or the gate); none without one.
    engine::Node* FinishPos() const { return finishPos_.Get(); }
    /// The gate's copy when Generate was given a gate template; none otherwise.
    engine::Object* Gate() const { return gate_.Get(); }

    /// CoreDef.ground, or none outside a CoreDefProvider.
    const GroundGenerationDef* Def() const;

    /// The centre of tile (x, y) relative to the generator's position.
    glm::vec3 TilePosToLocal(int x, int y) const;
    /// The tile under a world point, each coordinate truncated towards zero (a point
    /// 0.4 tiles behind the origin is in tile 0, not −1). (0, 0) without a tile size.
    TilePos WorldToTilePos(const glm::vec3& worldPos) const;
    /// 0 ≤ x < width and 0 ≤ y < lenght.
    bool IsTileValid(const GroundTile& tile) const { return IsTileValid(tile.Pos()); }
    bool IsTileValid(TilePos pos) const;

    /// The lookup grid, built from `tiles` when there is none for the current width
    /// and lenght: max(width, largest x + 1) columns, max(lenght, largest y + 1)
    /// rows; a later tile at the same cell replaces an earlier one; tiles with a
    /// negative coordinate are left out.
    Grid& GetCache();
    /// The grid cell at `pos`; none outside the grid or for an empty cell.
    std::optional<GroundTile> GetCachedTile(TilePos pos);
    /// Sets or clears the tile at `pos` in the grid; answers whether anything
    /// changed. A new tile is full and DEFAULT; a tile that is not full becomes
    /// full; clearing empties the cell. Creating a tile outside the grid is refused
    /// with an error (false).
    bool SetTile(TilePos pos, bool value);
    /// Rebuilds `tiles` from the grid: column x from 0 below width and, in each, row
    /// y from 0 below lenght, the full tiles only.
    void SaveCache();
    /// The authored map.
    const std::vector<GroundTile>& Tiles() const { return tiles_; }

    /// isVisible = value, then shows or hides the graphic of every active tile below
    /// the generator, and the merged mesh once there is one. (Showing the tiles after
    /// the merge draws them over the merged mesh: an authoring aid only.)
    void SetVisible(bool value);

    /// A valid full tile drawn uniformly (a process-wide generator); none without one.
    std::optional<GroundTile> GetRandomTile() const;
    /// The valid full tile whose centre is closest to `position` (a world point,
    /// taken relative to the generator's position); the earlier one in `tiles` on a
    /// tie; none without one.
    std::optional<GroundTile> GetClosestTile(const glm::vec3& position) const;

    /// The columns of `source` (source(i, j) for every row j of column i, i from 0
    /// upwards) for which `predicate(column)` is true. Built at once, not lazily:
    /// predicates are expected to be pure, and grids are small.
    template <class T, class Predicate>
    static std::vector<std::vector<T>> Filter(const Grid2D<T>& source, Predicate predicate)
    {
        std::vector<std::vector<T>> out;
        std::vector<T> column;
        for (int i = 0; i < source.Columns(); ++i) {
            column.clear();
            for (int j = 0; j < source.Rows(); ++j) column.push_back(source(i, j));
            if (predicate(static_cast<const std::vector<T>&>(column))) out.push_back(column);
        }
        return out;
    }

private:
    GroundTileTemplate* CreateTile(const GroundTile& tile, bool mirrorZ);
    engine::Routine CombineMeshes(std::shared_ptr<engine::Material> material);
    /// The cached tile at `pos` exists and is full.
    bool IsTileFull(TilePos pos);
    float TilesSize() const;

    engine::Ref<engine::Node> startPos_;
    engine::Ref<engine::Node> finishPos_;
    engine::Ref<engine::Object> gate_;
    const engine::Object* gateTemplate_ = nullptr;  // during Generate only
    std::vector<GroundTile> tiles_;
    // Run-time lookup, not part of the field list (never read, written or copied).
    Grid cache_;
    bool hasCache_ = false;
    int cacheWidth_ = 0;
    int cacheLenght_ = 0;
    engine::Ref<engine::MeshRenderer> merged_;
};
