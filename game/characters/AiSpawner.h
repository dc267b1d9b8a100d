#pragma once
// AiSpawner: a grid of enemy positions in a section. Spawn takes one enemy from
// its pool for every grid point (xCount columns along the local x axis, zCount
// rows along the local z axis, `spacing` apart, starting at the spawner's own
// origin; the spawner's transform, mirroring included, applies), places it under
// the given container at that world position, activates it and sets it up.
//
// A safe start: a grid point closer than CoreDef.startClearRadius (on the ground
// plane) to the start tile of the spawner's section is not used; Spawn logs a
// warning naming the section and the spawner. NearStart lists such points of a
// section before it is played, for the content check: in the section's own space,
// against its START tile and its END tiles (a section mirrored along z starts on
// its END tile).
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"

namespace engine {
class Node;
}
class AI;
class Player;
class Section;
class CoreDef;

class AiSpawner : public CoreBehaviour {
public:
    ENGINE_COMPONENT(AiSpawner)

    /// When set, the template used instead of the default enemy.
    engine::Ref<AI> forceTemplate;
    float spacing = 0;
    int xCount = 0;
    int zCount = 0;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("forceTemplate", &AiSpawner::forceTemplate);
        f.Field("spacing", &AiSpawner::spacing);
        f.Field("xCount", &AiSpawner::xCount);
        f.Field("zCount", &AiSpawner::zCount);
    }

    /// forceTemplate when set, else the default enemy of the run's definitions.
    AI* GetTemplate() const;
    /// Calls `spawnAction` with every grid point in world space (x outer, z inner).
    void ForeachSpawnPos(const std::function<void(const glm::vec3&)>& spawnAction) const;
    /// One enemy per grid point under `spawnCont`, set up against `player`, but
    /// none within startClearRadius of the section's start tile.
    void Spawn(Player* player, engine::Node* spawnCont);

    /// A grid point of a spawner of a section that lies too near a start tile.
    struct NearStartPoint {
        std::string spawner;    // the spawner's object name
        glm::vec3 point{0.0f};  // in the section's space
        float distance = 0;     // on the ground plane, to the nearest start tile
    };
    /// The grid points of `section`'s spawners (active or not) that lie closer than
    /// def.startClearRadius to its START tile or one of its END tiles.
    static std::vector<NearStartPoint> NearStart(const Section& section, const ::CoreDef& def);
};
