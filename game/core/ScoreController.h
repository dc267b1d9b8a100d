#pragma once
// ScoreController: the run's score and its combo multiplier.
//
// IncScore adds `inc` × Combo to Score, then the combo grows by one. A score that
// comes at least CoreDef.resetComboDelay after the previous one (scaled game clock)
// first brings the combo back to 1; `combotLastTime` keeps the previous score's
// clock and is never reset, so a run's first score compares with the last score of
// the run before. onScore reports the raw amount, not the multiplied one; onCombo
// follows once the combo has advanced.
//
// Reset (every warm-up) sets Score 0 and Combo 1; Setup sets Score 0 only. Combo is
// 0 until the first Reset, so a score made before it counts nothing.
//
// The clock is read as a float, the type `combotLastTime` keeps, so that two scores
// exactly resetComboDelay apart compare equal instead of missing by the float's
// rounding. Without definitions (no CoreDefProvider above) the delay is taken as 0:
// every score starts a new combo.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreBehaviour.h"

class ScoreController : public CoreBehaviour {
public:
    ENGINE_COMPONENT(ScoreController)

    enum ScoreType : std::int32_t { DEFAULT_SCORE = 0 };

    /// (raw amount, the node that scored, its type).
    using ScoreEvent = engine::Event<int, engine::Node*, ScoreType>;

    ScoreEvent onScore;
    engine::Event<> onCombo;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("Score", &ScoreController::score_, engine::NotAuthored);
        f.Field("Combo", &ScoreController::combo_, engine::NotAuthored);
        f.Field("combotLastTime", &ScoreController::combotLastTime, engine::NotAuthored);
    }

    std::int64_t Score() const { return score_; }
    /// The multiplier the next score uses (before a possible reset).
    std::int64_t Combo() const { return combo_; }

    /// Records a score of `inc` caused by `obj`.
    void IncScore(std::int64_t inc, engine::Node* obj, ScoreType type);
    /// Score 0, Combo 1.
    void Reset();
    /// Score 0 only.
    void Setup();

private:
    std::int64_t score_ = 0;
    std::int64_t combo_ = 0;
    float combotLastTime = -1;
};
