/*
 * Forwards the game's publishing calls to one adapter and adds its own analytics events around a
 * run. Awake registers the component, callers find it through Instance(), and nearly every
 * operation fetches the adapter through Source, which logs the operation's name if there is none.
 * Operations with a callback still answer it in that case, so a caller waiting to go on is not
 * left hanging.
 */
#include "publishing/MetaSauce.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "publishing/VarnSauceAdapter.h"
#include "publishing/ads/VarnAdsController.h"
#include "publishing/sdk/AnalyticsSdk.h"
#include "toolkit/abtests/ToolkitABCohortProvider.h"

ENGINE_REGISTER_COMPONENT(VARN::MetaSauce)

namespace VARN {

void MetaSauce::Awake()
{
    // The first facade to wake keeps the place; a later one only logs and returns, so callers of
    // Instance() go on using the first.
    if (instance) {
        engine::Log::WarningAt(&GetObject(), "There is more than one instance of type {0}",
                               engine::TypeOf<MetaSauce>().fullName);
        return;
    }
    instance = this;
}

void MetaSauce::SetSource(VarnSauce::VarnSauceAdapter* adapter)
{
    // Takes effect from the next operation, because the adapter is read anew on each call.
    source = adapter;
}

void MetaSauce::LogError(const std::string& error)
{
    engine::Log::Error("{0} : {1}", engine::TypeOf<VarnSauce::VarnSauceAdapter>().fullName, error);
}

VarnSauce::VarnSauceAdapter* MetaSauce::Source(const char* operation) const
{
    // Callers must still test the result: the error is logged, but null is returned.
    VarnSauce::VarnSauceAdapter* adapter = source.Get();
    if (!adapter) engine::Log::ErrorAt(&GetObject(), "MetaSauce {0} has no source for {1}", GetName(), operation);
    return adapter;
}

std::vector<std::string> MetaSauce::GetAbTests()
{
    VarnSauce::VarnSauceAdapter* adapter = Source("GetAbTests");
    return adapter ? adapter->GetAbTests() : std::vector<std::string>{};
}

std::string MetaSauce::GetPlayerCohort()
{
    VarnSauce::VarnSauceAdapter* adapter = Source("GetPlayerCohort");
    // Reads the adapter's provider directly. A missing adapter is logged by Source, while a
    // missing provider gives an empty string with no log.
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = adapter ? adapter->cohortProvider.Get() : nullptr;
    return provider ? provider->GetPlayerCohort() : std::string();
}

void MetaSauce::SetPlayerCohort(const std::string& cohortName)
{
    // Through the adapter, which also tells the analytics the new cohort.
    if (VarnSauce::VarnSauceAdapter* adapter = Source("SetPlayerCohort")) adapter->SetPlayerCohort(cohortName);
}

bool MetaSauce::IsRewardedVideoAvailable()
{
    VarnSauce::VarnSauceAdapter* adapter = Source("IsRewardedVideoAvailable");
    return adapter && adapter->IsRewardedVideoAvailable();
}

void MetaSauce::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType)
{
    VarnSauce::VarnSauceAdapter* adapter = Source("ShowRewardedVideo");
    if (!adapter) {
        // Answered before this method returns. The test matters because calling an empty
        // std::function throws std::bad_function_call.
        if (callback) callback(false);
        return;
    }
    // The callback is moved, so it must not be used here after this line.
    adapter->ShowRewardedVideo(std::move(callback), rewardedType);
}

void MetaSauce::ShowInterstitial(std::function<void()> onComplete)
{
    VarnSauce::VarnSauceAdapter* adapter = Source("ShowInterstitial");
    if (!adapter) {
        if (onComplete) onComplete();  // nothing to show: the caller goes on
        return;
    }
    adapter->ShowInterstitial(std::move(onComplete));
}

void MetaSauce::OnGameStarted(const std::string& levelNumber)
{
    if (VarnSauce::VarnSauceAdapter* adapter = Source("OnGameStarted")) adapter->OnGameStarted(levelNumber);
    // These two events do not depend on the adapter. For "level_3" the full order is level_3,
    // game, level_3; without an adapter only game and level_3 are sent.
    Sdk::AnalyticsSdk& analytics = Sdk::AnalyticsSdk::Get();
    analytics.SendProgressionEvent(Sdk::ProgressionStatus::START, "game");
    analytics.SendProgressionEvent(Sdk::ProgressionStatus::START, levelNumber);
}

void MetaSauce::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber)
{
    if (VarnSauce::VarnSauceAdapter* adapter = Source("OnGameFinished"))
        adapter->OnGameFinished(levelComplete, score, levelNumber);
    const Sdk::ProgressionStatus status =
        levelComplete ? Sdk::ProgressionStatus::COMPLETE : Sdk::ProgressionStatus::FAIL;
    // The adapter's own conversion is used, so the events of one run carry the same number: a
    // score of 1234.9 is sent as 1234 in each.
    const int points = VarnSauce::VarnSauceAdapter::TruncateScore(score);
    Sdk::AnalyticsSdk& analytics = Sdk::AnalyticsSdk::Get();
    analytics.SendProgressionEvent(status, "game", points);
    analytics.SendProgressionEvent(status, levelNumber, points);
}

void MetaSauce::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback)
{
    VarnSauce::VarnSauceAdapter* adapter = Source("RequestGdprApplicability");
    if (!adapter) {
        // No adapter counts as not applicable, which makes the settings screen hide its privacy
        // button.
        if (gdprApplicabilityCallback) gdprApplicabilityCallback(false);
        return;
    }
    adapter->RequestGdprApplicability(std::move(gdprApplicabilityCallback));
}

void MetaSauce::ShowGDPRSettings()
{
    if (VarnSauce::VarnSauceAdapter* adapter = Source("ShowGDPRSettings")) adapter->ShowGDPRSettings();
}

void MetaSauce::ShowBanner()
{
    if (VarnSauce::VarnSauceAdapter* adapter = Source("ShowBanner")) adapter->ShowBanner();
}

}  // namespace VARN
