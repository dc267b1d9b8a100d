#pragma once
// AnalyticsController: reports every run to the analytics service through the
// publishing facade. On its first frame it subscribes to the core's game start, win
// and game over and sets the analytics build string to the version name ("1.4").
//
// The level string of a run is "level_" followed by the 1-based level number
// (GetLevelTrackingIndex: the core's level index + 1); a run sends its start, then
// its completion or failure with the run's score (cut to 32 bits, as a float).
// Without a facade in the scene an event is dropped with an error.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class AppController;

class AnalyticsController final : public engine::Component {
public:
    ENGINE_COMPONENT(AnalyticsController)

    engine::Ref<AppController> app;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("app", &AnalyticsController::app);
    }

    /// The 1-based number of the level being played, as a decimal string.
    std::string GetLevelTrackingIndex() const;

    void Start() override;
    void OnDestroy() override;

private:
    void OnGameStarted();
    void OnGameWon();
    void OnGameOver();
    /// The run's score as the analytics take it.
    float RunScore() const;

    engine::Subscription started_, won_, over_;
};
