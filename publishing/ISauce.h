#pragma once
// VARN::ISauce — everything the game asks of the publishing services: A/B cohorts,
// rewarded videos, interstitials, run analytics, the privacy settings, banners and
// cross promotion. The game calls these through the facade (MetaSauce::Instance());
// the facade forwards to the adapter that owns the services.
#include <functional>
#include <string>
#include <vector>

namespace VARN {

class ISauce {
public:
    virtual ~ISauce() = default;

    virtual std::vector<std::string> GetAbTests() = 0;
    virtual std::string GetPlayerCohort() = 0;
    virtual void SetPlayerCohort(const std::string& cohortName) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    /// `callback` gets exactly one answer: true when the video was watched to the end.
    virtual void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) = 0;
    virtual void ShowInterstitial(std::function<void()> onComplete) = 0;
    virtual void OnGameStarted(const std::string& levelNumber) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) = 0;
    virtual void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) = 0;
    virtual void ShowGDPRSettings() = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void ShowCrossPromo() = 0;
    virtual void HideCrossPromo() = 0;
};

}  // namespace VARN
