#include "game/characters/AiSpawner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/characters/AI.h"
#include "game/core/CoreDef.h"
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
    for (int i = 0; i < xCount; ++i)
        for (int j = 0; j < zCount; ++j)
            spawnAction(GetNode().TransformPoint(glm::vec3(spacing * i, 0.0f, spacing * j)));
}

void AiSpawner::Spawn(Player* player, engine::Node* spawnCont)
{
    // The grid of ForeachSpawnPos, walked here without a callback object: spawning
    // happens in the middle of a level too (the next section's enemies), where nothing
    // may allocate.
    for (int i = 0; i < xCount; ++i)
        for (int j = 0; j < zCount; ++j) {
            AI* tmpl = GetTemplate();
            if (!tmpl) {
                engine::Log::WarningAt(&GetObject(), "AiSpawner {0} has no enemy template", GetName());
                continue;
            }
            AI* ai = Varn::Toolkit::Pooling::PoolsManager::InstantiateTemplate(tmpl, spawnCont, glm::vec3(0.0f),
                                                                               glm::quat(1, 0, 0, 0), false);
            if (!ai) continue;
            ai->GetNode().SetPosition(GetNode().TransformPoint(glm::vec3(spacing * i, 0.0f, spacing * j)));
            ai->GetObject().SetActive(true);
            ai->Setup(player);
        }
}
