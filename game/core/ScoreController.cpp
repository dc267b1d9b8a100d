/*
 * Weights each score by a combo that grows with quick successive scores, and announces both
 * through events.
 */
#include "game/core/ScoreController.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(ScoreController)

void ScoreController::IncScore(std::int64_t inc, engine::Node* obj, ScoreType type)
{
    const float now = static_cast<float>(engine::Time::GameTime());
    const ::CoreDef* def = CoreDef();
    const float resetComboDelay = def ? def->resetComboDelay : 0.0f;
    if (now - combotLastTime >= resetComboDelay) combo_ = 1;
    // Three quick scores of 10 starting at combo 1 add 10, 20 and 30.
    score_ += inc * combo_;
    onScore.Invoke(static_cast<int>(inc), obj, type);
    ++combo_;
    combotLastTime = now;
    onCombo.Invoke();
}

void ScoreController::Reset()
{
    score_ = 0;
    combo_ = 1;
}

void ScoreController::Setup()
{
    score_ = 0;
}
