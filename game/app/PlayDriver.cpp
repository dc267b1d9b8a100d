/*
 * Plays runs through injected touches and records how each one ends. The core's events and
 * Update's own checks move phase_ between menu, run, game over and ended, while Update taps the
 * control that fits the phase once the pause since phaseSince_ is over. Each tap spans two
 * updates, press then release. Start must find a core, or no event is subscribed and no run is
 * recorded.
 */
#include "game/app/PlayDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"

ENGINE_REGISTER_COMPONENT(PlayDriver)

namespace {
// A finger of its own, so a tap never lifts the bot's steering finger (0).
constexpr int kFinger = 7;
}  // namespace

const char* PlayDriver::OutcomeName(Outcome outcome)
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

CoreController* PlayDriver::Core() const
{
    const AppController* a = app.Get();
    return a ? a->coreGame.Get() : nullptr;
}

void PlayDriver::Start()
{
    CoreController* core = Core();
    if (!core) {
        engine::Log::ErrorAt(&GetObject(), "PlayDriver {0} has no application controller with a core to play",
                             GetName());
        return;
    }
    started_ = core->onGameStarted.Subscribe([this] { OnStarted(); });
    won_ = core->onGameWon.Subscribe([this] { End(Outcome::WON); });
    over_ = core->onGameOver.Subscribe([this] { OnGameOver(); });
    reviveSub_ = core->onRevive.Subscribe([this] { OnRevived(); });
    // The application controller warmed up the saved level on this first frame.
    if (useFirstSeed) core->WarmupSeeded(core->CurrentLevelIdx(), firstSeed);
    phase_ = Phase::MENU;
    // Back-dated by a full pause, so the menu counts as having been shown long enough already.
    phaseSince_ = engine::Time::GameTime() - pauseBetweenRuns;  // the first run starts at once
}

void PlayDriver::OnDestroy()
{
    started_.Reset();
    won_.Reset();
    over_.Reset();
    reviveSub_.Reset();
}

// Null also covers a control that exists but is hidden, so Update simply looks again on its next
// call.
engine::Object* PlayDriver::Control(const std::string& name) const
{
    engine::Scene* scene = GetScene();
    engine::Object* o = scene ? scene->Find(name) : nullptr;
    return o && o->ActiveInHierarchy() ? o : nullptr;
}

void PlayDriver::Tap(engine::Object& control)
{
    const engine::RectTransform* rt = control.GetComponent<engine::RectTransform>();
    if (!rt) return;
    glm::vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite: (100, 200) and (300, 260) give the centre (200,
    // 230).
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    engine::Input::InjectPress(centre, kFinger);
    releasePending_ = true;
    // Restarts the pause, so a tap that has no effect is repeated only after another
    // pauseBetweenRuns.
    phaseSince_ = engine::Time::GameTime();
}

void PlayDriver::OnStarted()
{
    phase_ = Phase::PLAYING;
    revived_ = false;
    reviveTapped_ = false;
    runStart_ = engine::Time::GameTime();
}

// runStart_ and reviveTapped_ are kept, so the run's time includes the wait and a second game over
// is not revived again. Started at 20, lost at 50, revived at 60 and won at 80, the run lasts 60
// seconds.
void PlayDriver::OnRevived()
{
    phase_ = Phase::PLAYING;
    revived_ = true;
}

void PlayDriver::OnGameOver()
{
    if (phase_ != Phase::PLAYING) return;
    phase_ = Phase::GAME_OVER;
    phaseSince_ = engine::Time::GameTime();
}

// Records one result per run: the phase becomes ENDED at once, so a further end event for the same
// run is dropped. Ending from GAME_OVER is allowed because a loss is recorded only there.
void PlayDriver::End(Outcome outcome)
{
    if (phase_ != Phase::PLAYING && phase_ != Phase::GAME_OVER) return;
    phase_ = Phase::ENDED;
    phaseSince_ = engine::Time::GameTime();
    Result r;
    const CoreController* core = Core();
    r.level = core ? core->CurrentLevelIdx() : 0;
    r.outcome = outcome;
    const ScoreController* score = core ? core->scoreController.Get() : nullptr;
    r.score = score ? score->Score() : 0;
    r.seconds = phaseSince_ - runStart_;
    r.revived = revived_;
    results_.push_back(r);
    // A handler of onResult may destroy this driver; the Ref tells, before any member is touched
    // again.
    engine::Ref<PlayDriver> self(this);
    onResult.Invoke(results_.back());
    if (!self) return;
    if (levelCount > 0 && static_cast<int>(results_.size()) >= levelCount) {
        finished_ = true;
        onFinished.Invoke();
    }
}

void PlayDriver::Update()
{
    // Comes before the finished_ check so that a last press is still lifted, and returns so that
    // release and next press fall in different updates.
    if (releasePending_) {
        engine::Input::InjectRelease(kFinger);
        releasePending_ = false;
        return;
    }
    if (finished_) return;
    const double now = engine::Time::GameTime();
    const bool paused = now - phaseSince_ < pauseBetweenRuns;
    switch (phase_) {
        case Phase::MENU: {
            CoreController* core = Core();
            if (paused || !core || core->GameStateMachine.CurrentState() != &core->GS_WARMUP) return;
            if (gameStartsFirstRun && results_.empty()) return;  // OnStarted when the game starts it
            // The phase stays MENU until OnStarted reports the run, so a tap that starts nothing
            // is followed by another.
            if (engine::Object* play = Control(playControl)) Tap(*play);
            return;
        }
        case Phase::PLAYING:
            if (maxRunSeconds > 0 && now - runStart_ > maxRunSeconds) {
                End(Outcome::TIMEOUT);
                if (AppController* a = app.Get(); a && !finished_) a->Quit();
            }
            return;
        case Phase::GAME_OVER: {
            if (paused) return;
            // Tapped at most once per run; if no revive follows, later updates fall through to the
            // retry control.
            if (engine::Object* revive = acceptRevives && !reviveTapped_ ? Control(reviveControl) : nullptr) {
                reviveTapped_ = true;
                Tap(*revive);  // the video plays; a revive brings the run back (OnRevived)
                return;
            }
            if (engine::Object* retry = Control(retryControl)) {
                // The loss counts only when retry is shown, since a revive could still continue
                // the run before that. It is recorded before the tap, while the core still holds
                // this run's level and score.
                End(Outcome::LOST);
                if (!finished_) Tap(*retry);
                return;
            }
            // The offer is shown but not taken: decline it (or let it run out).
            if (engine::Object* decline = !acceptRevives ? Control(noThanksControl) : nullptr) Tap(*decline);
            return;
        }
        case Phase::ENDED: {
            if (paused) return;
            CoreController* core = Core();
            // Stays in ENDED, tapping continue after each pause, until the core leaves its won
            // state.
            if (core && core->GameStateMachine.CurrentState() == &core->GS_WON) {
                if (engine::Object* cont = Control(continueControl)) Tap(*cont);
                return;
            }
            phase_ = Phase::MENU;
            // The pause was already served in ENDED, so the menu does not wait a second time.
            phaseSince_ = now - pauseBetweenRuns;
            return;
        }
    }
}
