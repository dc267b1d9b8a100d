/*
 * Turns a tile list into scene objects, one template copy per buildable tile, and a moment later
 * replaces their graphics with a single merged mesh. Generate walks tiles_ and hands each tile to
 * CreateTile, which asks the lookup grid about the neighbours; it then starts the CombineMeshes
 * routine with the first material found. The map is held twice: Generate, GetRandomTile and
 * GetClosestTile walk tiles_, while the wall choices, GetCachedTile and SetTile use cache_. Edits
 * made through SetTile reach the first group once SaveCache has copied the grid back.
 */
#include "game/core/GroundGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "game/ambiance/AmbianceSpecialColor.h"
#include "game/core/CombinedMesh.h"
#include "game/core/GroundTileTemplate.h"

ENGINE_REGISTER_COMPONENT(GroundGenerator)

namespace {

/// A float coordinate truncated towards zero, held inside the int range.
int TruncateToInt(float v)
{
    // Converting NaN, an infinity or an out-of-range float to int is undefined behaviour, so those
    // values are settled before the cast.
    if (!std::isfinite(v)) return 0;
    const float t = std::trunc(v);
    if (t <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // As a float the largest int rounds up to 2147483648, which no longer fits an int; hence >=
    // rather than >.
    if (t >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

/// The first enabled renderer on an active object at or below `graphic`.
std::shared_ptr<engine::Material> FirstMaterial(engine::Object& graphic)
{
    std::vector<engine::MeshRenderer*> renderers;
    graphic.GetComponentsInChildren(renderers);
    for (engine::MeshRenderer* r : renderers) {
        if (!r->Enabled()) continue;
        const auto& materials = r->SharedMaterials();
        if (!materials.empty()) return materials.front();
    }
    return nullptr;
}

std::mt19937& TileRandom()
{
    // Seeded once, on the first draw, and then shared, so successive draws continue one sequence.
    static std::mt19937 random{std::random_device{}()};
    return random;
}

}  // namespace

// The result points into the CoreDef itself, so it is valid only as long as that definition is.
const GroundGenerationDef* GroundGenerator::Def() const
{
    const ::CoreDef* def = CoreDef();
    return def ? &def->ground : nullptr;
}

float GroundGenerator::TilesSize() const
{
    const GroundGenerationDef* def = Def();
    return def ? def->tilesSize : 0.0f;
}

glm::vec3 GroundGenerator::TilePosToLocal(int x, int y) const
{
    const float size = TilesSize();
    // The half puts the point at the tile's centre: with size 2, tile (3, 0) gives (7, 0, 1).
    return {(static_cast<float>(x) + 0.5f) * size, 0.0f, (static_cast<float>(y) + 0.5f) * size};
}

TilePos GroundGenerator::WorldToTilePos(const glm::vec3& worldPos) const
{
    const float size = TilesSize();
    if (size == 0.0f) return {0, 0};
    const glm::vec3 origin = GetNode().Position();
    // Only the generator's position is taken off; its rotation and scale play no part. With size 2
    // and the origin at x = 10, a point at x = 15 gives 2.5 and so column 2.
    return {TruncateToInt((worldPos.x - origin.x) / size), TruncateToInt((worldPos.z - origin.z) / size)};
}

bool GroundGenerator::IsTileValid(TilePos pos) const
{
    return pos.x >= 0 && pos.x < width && pos.y >= 0 && pos.y < lenght;
}

GroundGenerator::Grid& GroundGenerator::GetCache()
{
    // The grid is matched by width and lenght alone. Code that changes tiles_ must clear hasCache_
    // as well, as SaveCache does, or the old grid stays in use.
    if (hasCache_ && cacheWidth_ == width && cacheLenght_ == lenght) return cache_;
    // A map read from a file may ask for any size: the grid stays within kMaxSide a
    // side, and what lies beyond is left out with an error.
    bool tooLarge = width > kMaxSide || lenght > kMaxSide;
    int columns = std::min(width, kMaxSide);
    int rows = std::min(lenght, kMaxSide);
    for (const GroundTile& t : tiles_) {
        if (t.x < 0 || t.y < 0) continue;
        if (t.x >= kMaxSide || t.y >= kMaxSide) {
            tooLarge = true;
            continue;
        }
        // A tile outside the declared size widens the grid: with width 10 and a tile at x = 12
        // there are 13 columns.
        columns = std::max(columns, t.x + 1);
        rows = std::max(rows, t.y + 1);
    }
    if (tooLarge)
        engine::Log::ErrorAt(&GetObject(),
                             "GroundGenerator: the map ({0} x {1}) or a tile lies beyond {2} tiles a side; only the "
                             "first {2} x {2} are used",
                             width, lenght, kMaxSide);
    cache_ = Grid(columns, rows);
    // Contains drops the negative and the too distant tiles here, so the grid is never indexed
    // outside its cells.
    for (const GroundTile& t : tiles_)
        if (cache_.Contains(t.x, t.y)) cache_(t.x, t.y) = t;
    hasCache_ = true;
    // The requested sizes are kept, not the capped ones. A width of 300 then matches on the next
    // call, and the grid is neither rebuilt nor its error logged again.
    cacheWidth_ = width;
    cacheLenght_ = lenght;
    return cache_;
}

std::optional<GroundTile> GroundGenerator::GetCachedTile(TilePos pos)
{
    const Grid& grid = GetCache();
    if (!grid.Contains(pos.x, pos.y)) return std::nullopt;
    return grid(pos.x, pos.y);
}

bool GroundGenerator::IsTileFull(TilePos pos)
{
    const std::optional<GroundTile> tile = GetCachedTile(pos);
    return tile && tile->full;
}

bool GroundGenerator::SetTile(TilePos pos, bool value)
{
    Grid& grid = GetCache();
    if (!grid.Contains(pos.x, pos.y)) {
        // Clearing outside the grid changes nothing, as there is no tile there, so it returns
        // false without an error.
        if (value)
            engine::Log::ErrorAt(&GetObject(), "GroundGenerator cannot set tile ({0}, {1}) outside its {2} x {3} grid",
                                 pos.x, pos.y, grid.Columns(), grid.Rows());
        return false;
    }
    std::optional<GroundTile>& cell = grid(pos.x, pos.y);
    if (!cell) {
        if (!value) return false;
        cell = GroundTile{pos.x, pos.y, true, TileType::DEFAULT};
        return true;
    }
    if (!value) {
        cell.reset();
        return true;
    }
    if (cell->full) return false;
    // Only the flag changes: a tile that was START or END keeps its type.
    cell->full = true;
    return true;
}

void GroundGenerator::SaveCache()
{
    // The grid must be fetched before tiles_ is cleared, since it may have to be built from that
    // list.
    const Grid& grid = GetCache();
    tiles_.clear();
    for (int x = 0; x < std::min(width, grid.Columns()); ++x)
        for (int y = 0; y < std::min(lenght, grid.Rows()); ++y)
            if (grid.Contains(x, y) && grid(x, y) && grid(x, y)->full) tiles_.push_back(*grid(x, y));
    // The grid may still hold tiles beyond width × lenght that were just dropped.
    hasCache_ = false;
}

void GroundGenerator::SetVisible(bool value)
{
    isVisible = value;
    std::vector<GroundTileTemplate*> tiles;
    GetComponentsInChildren(tiles);
    for (GroundTileTemplate* t : tiles) t->SetVisible(value);
    // merged_ is empty until CombineMeshes has run; before that only the tile graphics are
    // switched.
    if (engine::MeshRenderer* merged = merged_) merged->SetEnabled(value);
}

void GroundGenerator::Generate(bool mirrorZ, const engine::Object* gateTemplate)
{
    const GroundGenerationDef* def = Def();
    if (!def || !def->tileTemplate) {
        engine::Log::ErrorAt(&GetObject(), "GroundGenerator {0} has no tile template to build with", GetName());
        return;
    }
    std::shared_ptr<engine::Material> material;
    // Handed to CreateTile through the member and cleared after the loop, so the raw pointer is
    // not kept beyond this call.
    gateTemplate_ = gateTemplate;
    for (const GroundTile& tile : tiles_) {
        if (!IsTileValid(tile) || !tile.full) continue;
        GroundTileTemplate* copy = CreateTile(tile, mirrorZ);
        if (!copy) continue;
        engine::Object* graphic = copy->graphic;
        if (!graphic) continue;
        // Read before the graphic may be deactivated below, because FirstMaterial looks for active
        // objects. A null result lets the next tile try.
        if (!material) material = FirstMaterial(*graphic);
        if (!isVisible) graphic->SetActive(false);
    }
    gateTemplate_ = nullptr;
    StartRoutine(CombineMeshes(std::move(material)));
}

GroundTileTemplate* GroundGenerator::CreateTile(const GroundTile& tile, bool mirrorZ)
{
    // Dereferenced without a check: Generate has already made sure that the definition and its
    // tile template exist.
    const GroundGenerationDef& def = *Def();
    engine::Node& node = GetNode();
    // A plain offset: the generator is expected to have no rotation and a unit
    // scale while it generates.
    const glm::vec3 position = node.Position() + TilePosToLocal(tile.x, tile.y);

    // The copy is set up (walls, placement) before it joins the scene, so the walls
    // that are switched off never enter the physics world.
    engine::Object* root = engine::InstantiateDetached(&def.tileTemplate->GetObject());
    if (!root) return nullptr;
    GroundTileTemplate* copy = root->GetComponent<GroundTileTemplate>();
    // A side is open only towards a neighbour that is built too: a full tile beyond
    // width × lenght gets no copy, so the side facing it keeps its wall.
    auto linked = [this](TilePos p) { return IsTileValid(p) && IsTileFull(p); };
    // Order of the sides: +Z, -Z, +X, -X. On a map with lenght 1, a tile in row 0 has both Z sides
    // closed, since rows 1 and -1 are not valid.
    copy->Setup(linked({tile.x, tile.y + 1}), linked({tile.x, tile.y - 1}), linked({tile.x + 1, tile.y}),
                linked({tile.x - 1, tile.y}));
    engine::Node& copyNode = root->GetNode();
    // The world position is converted through the generator's node because the copy has no parent
    // yet.
    copyNode.SetLocalPosition(node.InverseTransformPoint(position));
    copyNode.SetLocalScale(glm::vec3(def.tilesSize));
    if (engine::Scene* scene = GetObject().GetScene())
        scene->Adopt(root, &node);
    else
        copyNode.SetParent(&node, false);

    const TileType startType = mirrorZ ? TileType::END : TileType::START;
    const TileType finishType = mirrorZ ? TileType::START : TileType::END;
    // With several start tiles the last one in the list wins, whereas the finish below keeps the
    // first.
    if (tile.type == startType) startPos_ = &copyNode;
    // Worked out before finishPos_ is assigned; afterwards the test could no longer tell the first
    // finish from later ones.
    const bool firstFinish = tile.type == finishType && !finishPos_;
    if (firstFinish) finishPos_ = &copyNode;
    // With two finish tiles, a gate template gives one gate on the first and nothing on the
    // second; without it, both get the definition's finish.
    const engine::Object* finishTemplate =
        gateTemplate_ ? (firstFinish ? gateTemplate_ : nullptr) : def.finishTemplate.Get();
    if (tile.type == finishType && finishTemplate) {
        engine::Object* finish = engine::Instantiate(finishTemplate, &node);
        if (finish && gateTemplate_) gate_ = finish;
        if (finish) {
            finish->GetNode().SetPosition(position);
            if (mirrorZ) finish->GetNode().SetLocalScale(finish->GetNode().LocalScale() * glm::vec3(1, 1, -1));
        }
    }
    return copy;
}

// The material is taken by value so that the coroutine owns it across the wait, after Generate has
// returned.
engine::Routine GroundGenerator::CombineMeshes(std::shared_ptr<engine::Material> material)
{
    co_await engine::WaitForSeconds{0.1f};

    std::vector<CombinedMesh*> parts;
    GetComponentsInChildren(parts);
    // The merged mesh sits on the generator's own object, so each part is brought into its local
    // space. A move or mirroring of the section during the wait is in both matrices and cancels
    // out.
    const glm::mat4 worldToLocal = GetNode().WorldToLocalMatrix();
    std::vector<engine::MeshMerge::Entry> entries;
    entries.reserve(parts.size());
    for (CombinedMesh* part : parts) {
        // A disabled part is neither merged nor hidden, while an enabled one without a mesh is
        // still hidden.
        if (!part->Enabled()) continue;
        if (engine::MeshFilter* filter = part->meshFilter) {
            if (const engine::Mesh* mesh = filter->GetMesh())
                entries.push_back({mesh, -1, worldToLocal * filter->GetNode().LocalToWorldMatrix()});
        }
        part->GetObject().SetActive(false);
    }

    engine::Object& self = GetObject();
    auto* filter = self.AddComponent<engine::MeshFilter>();
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshMerge::Combine(entries));
    mesh->name = GetName() + " (merged)";
    filter->SetSharedMesh(std::move(mesh));
    auto* renderer = self.AddComponent<engine::MeshRenderer>();
    // Without a material the new renderer is left as it was created.
    if (material) renderer->SetSharedMaterial(std::move(material));
    merged_ = renderer;
    self.AddComponent<Ambiance::AmbianceSpecialColor>()->id = "ground";
}

std::optional<GroundTile> GroundGenerator::GetRandomTile() const
{
    std::vector<const GroundTile*> candidates;
    for (const GroundTile& t : tiles_)
        if (IsTileValid(t) && t.full) candidates.push_back(&t);
    // Must come before the range is formed: the upper bound is inclusive, and size() - 1 on an
    // empty list would wrap to a huge index.
    if (candidates.empty()) return std::nullopt;
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    return *candidates[pick(TileRandom())];
}

std::optional<GroundTile> GroundGenerator::GetClosestTile(const glm::vec3& position) const
{
    const glm::vec3 local = position - GetNode().Position();
    std::optional<GroundTile> best;
    float bestDistance = 0;
    for (const GroundTile& t : tiles_) {
        if (!IsTileValid(t) || !t.full) continue;
        // The squared distance ranks tiles the same way without a root. The height of `position`
        // adds an equal amount to every tile, so it does not affect the choice.
        const glm::vec3 d = TilePosToLocal(t.x, t.y) - local;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    return best;
}
