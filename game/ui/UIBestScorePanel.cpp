/*
 * Moves the panel's node to a position and starts its counter at the score; without a counter,
 * only the move happens.
 */
#include "game/ui/UIBestScorePanel.h"

#include "engine/core/Node.h"
#include "engine/reflect/Fields.h"
#include "toolkit/ui/UIIncrementableCounter.h"

ENGINE_REGISTER_COMPONENT(UIBestScorePanel)

void UIBestScorePanel::Setup(const glm::vec3& position, std::int64_t score)
{
    GetNode().SetPosition(position);
    if (auto* counter = scoreCounter.Get()) counter->Init(score);
}
