#pragma once
// PlaySession: plays levels one after another (the command line's play and the
// autoplay bot's --levels). It warms up a level and starts it; when the run ends
// (won, game over, or `maxRunSeconds` of game time without either) it records the
// result, waits `pauseBetweenRuns` and goes on: to the next level after a win, or
// after any end when `advanceOnLoss`; to the same level again after a loss
// otherwise. It stops after `levelCount` results (0: never) and fires onFinished.
//
// The first level uses `firstSeed` when `useFirstSeed` is set; every later level
// takes its seed from the core's own rule (a new index draws from the previous
// level's generator, a retry replays the same seed), so a seeded session is
// repeatable.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class CoreController;

class PlaySession final : public engine::Component {
public:
    ENGINE_COMPONENT(PlaySession)

    enum class Outcome { WON, LOST, TIMEOUT };
    struct Result {
        std::int64_t level = 0;
        Outcome outcome = Outcome::LOST;
        std::int64_t score = 0;
        /// Game seconds from the start of the run to its end.
        double seconds = 0;
    };

    engine::Ref<CoreController> core;
    std::int64_t firstLevel = 0;
    bool useFirstSeed = false;
    int firstSeed = 0;
    /// Results after which the session stops (0: it never does).
    int levelCount = 0;
    bool advanceOnLoss = false;
    float pauseBetweenRuns = 1.5f;
    /// A run still going after this many game seconds ends as TIMEOUT (0: no limit).
    float maxRunSeconds = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("core", &PlaySession::core);
        f.Field("firstLevel", &PlaySession::firstLevel);
        f.Field("useFirstSeed", &PlaySession::useFirstSeed);
        f.Field("firstSeed", &PlaySession::firstSeed);
        f.Field("levelCount", &PlaySession::levelCount);
        f.Field("advanceOnLoss", &PlaySession::advanceOnLoss);
        f.Field("pauseBetweenRuns", &PlaySession::pauseBetweenRuns);
        f.Field("maxRunSeconds", &PlaySession::maxRunSeconds);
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
    void Play(std::int64_t level, bool seeded);
    void End(Outcome outcome);

    std::vector<Result> results_;
    engine::Subscription won_, over_;
    std::int64_t level_ = 0;
    double runStart_ = 0;
    double endedAt_ = 0;
    bool running_ = false;
    bool finished_ = false;
};
