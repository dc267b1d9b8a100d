/*
 * Relays the core's run events to the publishing facade. Start reaches the core through app and
 * holds one subscription per event. Each handler looks up the facade anew and reads the level when
 * the event fires, so no run data is stored here.
 */
#include "game/app/AnalyticsController.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "publishing/MetaSauce.h"
#include "publishing/sdk/AnalyticsSdk.h"
#include "toolkit/version/VersionUtils.h"

ENGINE_REGISTER_COMPONENT(AnalyticsController)

namespace {

// The event name serves only the error message; callers skip the send on null.
VARN::MetaSauce* Sauce(const char* event)
{
    VARN::MetaSauce* sauce = VARN::MetaSauce::Instance();
    if (!sauce) engine::Log::Error("No MetaSauce in the scene: the {0} event is not sent", event);
    return sauce;
}

}  // namespace

void AnalyticsController::Start()
{
    AppController* a = app.Get();
    CoreController* core = a ? a->coreGame.Get() : nullptr;
    if (!core) {
        engine::Log::ErrorAt(&GetObject(), "AnalyticsController {0} has no application controller with a core",
                             GetName());
    } else {
        started_ = core->onGameStarted.Subscribe([this] { OnGameStarted(); });
        won_ = core->onGameWon.Subscribe([this] { OnGameWon(); });
        over_ = core->onGameOver.Subscribe([this] { OnGameOver(); });
    }
    // Runs even when no core was found, since the build string does not depend on it.
    VARN::Sdk::AnalyticsSdk::Get().SetBuildForAllPlatforms(
        Varn::Toolkit::VersionUtils::GetVersionData().GetVersionName());
}

void AnalyticsController::OnDestroy()
{
    // The callbacks capture this, so they must not outlive the component.
    started_.Reset();
    won_.Reset();
    over_.Reset();
}

std::string AnalyticsController::GetLevelTrackingIndex() const
{
    const AppController* a = app.Get();
    const CoreController* core = a ? a->coreGame.Get() : nullptr;
    // Index 0 gives "1", and so does a missing application controller or core.
    return std::to_string((core ? core->CurrentLevelIdx() : 0) + 1);
}

// Yields 0 when any link to the score controller is missing.
float AnalyticsController::RunScore() const
{
    const AppController* a = app.Get();
    const CoreController* core = a ? a->coreGame.Get() : nullptr;
    const ScoreController* score = core ? core->scoreController.Get() : nullptr;
    // Cut to 32 bits (the low word, as a cast does), then a float.
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(score ? score->Score() : 0)));
}

void AnalyticsController::OnGameStarted()
{
    if (VARN::MetaSauce* sauce = Sauce("start")) sauce->OnGameStarted("level_" + GetLevelTrackingIndex());
}

void AnalyticsController::OnGameWon()
{
    // The level is not remembered from the start event, so both events name the same level only if
    // the core's index has not advanced before onGameWon fires.
    if (VARN::MetaSauce* sauce = Sauce("complete"))
        sauce->OnGameFinished(true, RunScore(), "level_" + GetLevelTrackingIndex());
}

void AnalyticsController::OnGameOver()
{
    if (VARN::MetaSauce* sauce = Sauce("fail"))
        sauce->OnGameFinished(false, RunScore(), "level_" + GetLevelTrackingIndex());
}
