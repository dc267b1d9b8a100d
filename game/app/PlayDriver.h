#pragma once
// PlayDriver: the bot's hands on the screens. It plays runs as a person does, through
// injected touches only: it taps the main menu's play control, lets the run be played
// (by the AutoplayBot), and at its end taps the screen's control: revive when the
// game-over screen offers it and `acceptRevives` is set (the rewarded video then
// plays; otherwise it declines the offer), retry, continue after a win. The controls are found by their
// object names (playControl, reviveControl, noThanksControl, retryControl,
// continueControl) and tapped
// once they are shown, after `pauseBetweenRuns` seconds of game time on a screen.
//
// Every end of a run (won, game over without revive, or `maxRunSeconds` of game time
// without either, when the driver goes back to the menu itself with the
// application's Quit) is a result, fired on onResult; a revived run goes on. After
// `levelCount` results (0: never) it stops and fires onFinished.
//
// With `useFirstSeed` the first warm-up is done again with `firstSeed`; later ones
// take their seed from the core's own rule, so a seeded session is repeatable. With
// `gameStartsFirstRun` the driver does not tap play for the first run: the game starts
// it itself (a section test restarts into it) and the driver waits for that start.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class AppController;
class CoreController;
namespace engine {
class Object;
}

class PlayDriver final : public engine::Component {
public:
    ENGINE_COMPONENT(PlayDriver)

    enum class Outcome { WON, LOST, TIMEOUT };
    struct Result {
        std::int64_t level = 0;
        Outcome outcome = Outcome::LOST;
        std::int64_t score = 0;
        /// Game seconds from the start of the run to its end.
        double seconds = 0;
        bool revived = false;
    };

    engine::Ref<AppController> app;
    /// Results after which the driver stops (0: never).
    int levelCount = 0;
    /// Seconds a screen shows before its control is tapped.
    float pauseBetweenRuns = 1.0f;
    /// A run still going after this many game seconds ends as TIMEOUT (0: no limit).
    float maxRunSeconds = 0;
    /// Tap the revive control when the game-over screen offers it.
    bool acceptRevives = true;
    bool useFirstSeed = false;
    int firstSeed = 0;
    bool gameStartsFirstRun = false;
    std::string playControl = "PlayButton";
    std::string reviveControl = "ReviveButton";
    std::string noThanksControl = "NoThanksButton";
    std::string retryControl = "RetryButton";
    std::string continueControl = "ContinueButton";

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("app", &PlayDriver::app);
        f.Field("levelCount", &PlayDriver::levelCount);
        f.Field("pauseBetweenRuns", &PlayDriver::pauseBetweenRuns);
        f.Field("maxRunSeconds", &PlayDriver::maxRunSeconds);
        f.Field("acceptRevives", &PlayDriver::acceptRevives);
        f.Field("useFirstSeed", &PlayDriver::useFirstSeed);
        f.Field("firstSeed", &PlayDriver::firstSeed);
        f.Field("gameStartsFirstRun", &PlayDriver::gameStartsFirstRun);
        f.Field("playControl", &PlayDriver::playControl);
        f.Field("reviveControl", &PlayDriver::reviveControl);
        f.Field("noThanksControl", &PlayDriver::noThanksControl);
        f.Field("retryControl", &PlayDriver::retryControl);
        f.Field("continueControl", &PlayDriver::continueControl);
    }

    engine::Event<const Result&> onResult;
    engine::Event<> onFinished;

    const std::vector<Result>& Results() const { return results_; }
    bool Finished() const { return finished_; }
    static const char* OutcomeName(Outcome outcome);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { MENU, PLAYING, GAME_OVER, ENDED };

    CoreController* Core() const;
    /// The control of that name when it is shown (active in the hierarchy).
    engine::Object* Control(const std::string& name) const;
    /// Presses the control now; it is released at the next frame.
    void Tap(engine::Object& control);
    void OnStarted();
    void OnGameOver();
    void OnRevived();
    void End(Outcome outcome);

    std::vector<Result> results_;
    engine::Subscription started_, won_, over_, reviveSub_;
    Phase phase_ = Phase::MENU;
    double phaseSince_ = 0;
    double runStart_ = 0;
    bool revived_ = false;
    bool finished_ = false;
    bool releasePending_ = false;
    bool reviveTapped_ = false;  // once per run: a video that fails lets the offer run out
};
