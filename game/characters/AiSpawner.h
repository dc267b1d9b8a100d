#pragma once
// AiSpawner: a grid of enemy positions in a section. Spawn takes one enemy from
// its pool for every grid point (xCount columns along the local x axis, zCount
// rows along the local z axis, `spacing` apart, starting at the spawner's own
// origin; the spawner's transform, mirroring included, applies), places it under
// the given container at that world position, activates it and sets it up.
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"

namespace engine {
class Node;
}
class AI;
class Player;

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
    /// One enemy per grid point under `spawnCont`, set up against `player`.
    void Spawn(Player* player, engine::Node* spawnCont);
};
