/*
 * Turns a spawner's grid into pooled enemies, and lists the grid points that crowd a start tile.
 * Spawn finds that tile through the enclosing Section and its GroundGenerator, skips points inside
 * the clear radius and sets up an enemy at the others. NearStart runs the same strict distance
 * test without spawning, on the tile list of the section's ground and with the CoreDef it is
 * given. Both measure with FlatDistance, so height plays no part.
 */
#include "game/characters/AiSpawner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"
#include "game/core/CoreDef.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTile.h"
#include "game/core/Section.h"
#include "toolkit/pooling/PoolsManager.h"

ENGINE_REGISTER_COMPONENT(AiSpawner)

AI* AiSpawner::GetTemplate() const
{
    if (AI* forced = forceTemplate.Get()) return forced;
    const ::CoreDef* def = CoreDef();
    return def ? def->ai.template_.Get() : nullptr;
}

void AiSpawner::ForeachSpawnPos(const std::function<void(const glm::vec3&)>& spawnAction) const
{
    // With spacing 2, xCount 2 and zCount 2 the local (x, z) points are (0, 0), (0, 2), (2, 0) and
    // (2, 2). A count of 0 gives none.
    for (int i = 0; i < xCount; ++i)
        for (int j = 0; j < zCount; ++j)
            spawnAction(GetNode().TransformPoint(glm::vec3(spacing * i, 0.0f, spacing * j)));
}

namespace {
float FlatDistance(glm::vec3 a, glm::vec3 b)
{
    a.y = b.y = 0;
    return glm::distance(a, b);
}
}  // namespace

void AiSpawner::Spawn(Player* player, engine::Node* spawnCont)
{
    const ::CoreDef* def = CoreDef();
    const float clear = def ? def->startClearRadius : 0.0f;
    const Section* section = GetComponentInParent<Section>(true);
    const GroundGenerator* ground = section ? section->Ground() : nullptr;
    // Null when a link is missing, and then no point is skipped. A non-null start implies a
    // non-null section, so the warning below can use section unchecked.
    const engine::Node* start = ground ? ground->StartPos() : nullptr;
    // The grid of ForeachSpawnPos, walked here without a callback object: spawning
    // happens in the middle of a level too (the next section's enemies), where nothing
    // may allocate.
    for (int i = 0; i < xCount; ++i)
        for (int j = 0; j < zCount; ++j) {
            // Must stay the same formula as in ForeachSpawnPos: NearStart checks the points from
            // there and would otherwise report on positions not used here.
            const glm::vec3 pos = GetNode().TransformPoint(glm::vec3(spacing * i, 0.0f, spacing * j));
            if (start && clear > 0) {
                const float d = FlatDistance(pos, start->Position());
                if (d < clear) {
                    engine::Log::WarningAt(&GetObject(),
                                           "AiSpawner {0} of section {1}: the spawn position ({2}, {3}) is {4} from "
                                           "the start tile, inside CoreDef.startClearRadius {5}: not used",
                                           GetName(), section->GetName(), pos.x, pos.z, d, clear);
                    continue;
                }
            }
            AI* tmpl = GetTemplate();
            if (!tmpl) {
                engine::Log::WarningAt(&GetObject(), "AiSpawner {0} has no enemy template", GetName());
                continue;
            }
            // Taken inactive, so the enemy is not active at the container's origin before it is
            // moved to its grid point.
            AI* ai = Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(tmpl, spawnCont, glm::vec3(0.0f),
                                                                               glm::quat(1, 0, 0, 0), false);
            if (!ai) continue;
            ai->GetNode().SetPosition(pos);
            ai->GetObject().SetActive(true);
            ai->Setup(player);
        }
}

std::vector<AiSpawner::NearStartPoint> AiSpawner::NearStart(const Section& section, const ::CoreDef& def)
{
    std::vector<NearStartPoint> found;
    if (def.startClearRadius <= 0) return found;
    std::vector<GroundGenerator*> grounds;
    section.GetComponentsInChildren(grounds, true);
    if (grounds.empty()) return found;
    const GroundGenerator& ground = *grounds.front();
    const engine::Node& root = section.GetNode();
    // A template sits outside any provider: the tile size comes from `def`.
    const float size = def.ground.tilesSize;
    // Tile centres in the section's space: with size 4, tile (2, 0) lies at (10, 0, 2) from the
    // ground's position.
    std::vector<glm::vec3> starts;
    for (const GroundTile& tile : ground.Tiles())
        if (tile.full && (tile.type == TileType::START || tile.type == TileType::END))
            starts.push_back(root.InverseTransformPoint(ground.GetNode().Position() +
                                                        glm::vec3((static_cast<float>(tile.x) + 0.5f) * size, 0.0f,
                                                                  (static_cast<float>(tile.y) + 0.5f) * size)));
    std::vector<AiSpawner*> spawners;
    section.GetComponentsInChildren(spawners, true);
    for (const AiSpawner* spawner : spawners)
        spawner->ForeachSpawnPos([&](const glm::vec3& world) {
            const glm::vec3 p = root.InverseTransformPoint(world);
            // -1 means no start tile measured yet; if there is none, nothing is reported.
            // Distances 6, 3 and 4 leave 3, so with radius 5 the point is listed once, with 3.
            float nearest = -1;
            for (const glm::vec3& s : starts) {
                const float d = FlatDistance(p, s);
                if (nearest < 0 || d < nearest) nearest = d;
            }
            if (nearest >= 0 && nearest < def.startClearRadius) found.push_back({spawner->GetName(), p, nearest});
        });
    return found;
}
