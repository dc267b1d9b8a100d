#pragma once
// VARN::MetaSauce — the facade through which the game reaches the publishing
// services: one per application, registered on creation and read through
// Instance() at every call. It forwards to its adapter (`source`); the analytics of a
// run get two more progression events here ("game", then the level again) after the
// adapter's own, so a run sends start level_N, start game, start level_N and, at its
// end, complete (or fail) level_N, game, level_N with the score.
//
// A second facade logs "There is more than one instance of type VARN.MetaSauce" and is
// not registered. Without an adapter the calls log an error and answer nothing:
// false, empty, and a rewarded-video callback told false.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "publishing/ISauce.h"

namespace VARN {

namespace VarnSauce {
class VarnSauceAdapter;
}

class MetaSauce final : public engine::Component, public ISauce {
public:
    ENGINE_COMPONENT(MetaSauce)

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("source", &MetaSauce::source);
    }

    /// The registered facade, or none.
    static MetaSauce* Instance() { return instance.Get(); }
    /// Logs "VARN.VarnSauce.VarnSauceAdapter : " + error.
    static void LogError(const std::string& error);

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::string& cohortName) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override {}
    void ShowBanner() override;
    void ShowCrossPromo() override {}
    void HideCrossPromo() override {}

    void Awake() override;
    /// The adapter (tests, and scenes set up in code).
    void SetSource(VarnSauce::VarnSauceAdapter* adapter);

private:
    /// The adapter, or none with an error logged.
    VarnSauce::VarnSauceAdapter* Source(const char* operation) const;

    engine::Ref<VarnSauce::VarnSauceAdapter> source;
    static inline engine::Ref<MetaSauce> instance;
};

}  // namespace VARN
