/*
 * Chains runs of the core through its two end events and the frame update. Play starts a run, End
 * records it, and Update either times it out or, after the pause, calls Play again. running_
 * separates a run from the pause, and finished_ stops Update for good.
 */
#include "game/app/PlaySession.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"

ENGINE_REGISTER_COMPONENT(PlaySession)

const char* PlaySession::OutcomeName(Outcome outcome)
{
    switch (outcome) {
        case Outcome::WON:
            return "WON";
        case Outcome::LOST:
            return "LOST";
        case Outcome::TIMEOUT:
            return "TIMEOUT";
    }
    return "?";
}

void PlaySession::Start()
{
    CoreController* c = core.Get();
    if (!c) {
        engine::Log::ErrorAt(&GetObject(), "PlaySession {0} has no core to play", GetName());
        return;
    }
    won_ = c->onGameWon.Subscribe([this] { End(Outcome::WON); });
    over_ = c->onGameOver.Subscribe([this] { End(Outcome::LOST); });
    Play(firstLevel, useFirstSeed);
}

void PlaySession::OnDestroy()
{
    won_.Reset();
    over_.Reset();
}

void PlaySession::Play(std::int64_t level, bool seeded)
{
    CoreController* c = core.Get();
    if (!c) return;
    level_ = level;
    if (seeded)
        c->WarmupSeeded(level, firstSeed);
    else
        c->Warmup(level);
    c->Go();
    runStart_ = engine::Time::GameTime();
    running_ = true;
}

void PlaySession::End(Outcome outcome)
{
    // Only the first end of a run counts; a later event, or one that comes during the pause, adds
    // no second result.
    if (!running_) return;
    running_ = false;
    endedAt_ = engine::Time::GameTime();
    Result r;
    r.level = level_;
    r.outcome = outcome;
    const CoreController* c = core.Get();
    const ScoreController* score = c ? c->scoreController.Get() : nullptr;
    r.score = score ? score->Score() : 0;
    r.seconds = endedAt_ - runStart_;
    results_.push_back(r);
    onResult.Invoke(results_.back());
    if (levelCount > 0 && static_cast<int>(results_.size()) >= levelCount) {
        finished_ = true;
        onFinished.Invoke();
    }
}

void PlaySession::Update()
{
    if (finished_) return;
    const double now = engine::Time::GameTime();
    if (running_) {
        if (maxRunSeconds > 0 && now - runStart_ > maxRunSeconds) End(Outcome::TIMEOUT);
        return;
    }
    // Empty results mean that no run was ever started, as when core is missing; the test also
    // guards back() below.
    if (results_.empty() || now - endedAt_ < pauseBetweenRuns) return;
    const Outcome last = results_.back().outcome;
    // A timeout is treated like a loss: without advanceOnLoss, level 4 is played again after
    // either, and level 5 follows only a win.
    Play(last == Outcome::WON || advanceOnLoss ? level_ + 1 : level_, false);
}
