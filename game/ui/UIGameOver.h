#pragma once
// UIGameOver: the game-over screen: the run's score counting up, the level's number,
// and either the timed revive offer (respawnCont: revive, no thanks and the timer
// gauge) or the retry panel (retryCont).
//
// The offer shows when the run has not been revived and a rewarded video is ready; it
// lasts CoreDef.maxReviveDuration seconds of real time (it runs out even at time scale
// 0), the gauge emptying with it, then the retry panel replaces it. Revive asks for
// the video: watched, the core revives the player. While a video is under way the
// offer's time stands still (the video itself takes as long as the offer), and a
// closed or failed video lets it run on. An answer for a request the screen no longer
// waits for (the screen left, the offer given up) revives nothing and is logged.
#include "game/ui/UIMenu.h"

namespace engine {
class Object;
}
namespace Varn::Toolkit::UI {
class UIIncrementableCounter;
class UIIncrementableGauge;
}  // namespace Varn::Toolkit::UI

class UIGameOver final : public UIMenu {
public:
    ENGINE_COMPONENT(UIGameOver)

    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> scoreCounter;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableCounter> levelCounter;
    engine::Ref<engine::Object> retryCont;
    engine::Ref<engine::Object> respawnCont;
    engine::Ref<Varn::Toolkit::UI::UIIncrementableGauge> respawnGauge;

    template <class F>
    static void Reflect(F& f)
    {
        UIMenu::Reflect(f);
        f.Field("scoreCounter", &UIGameOver::scoreCounter);
        f.Field("levelCounter", &UIGameOver::levelCounter);
        f.Field("retryCont", &UIGameOver::retryCont);
        f.Field("respawnCont", &UIGameOver::respawnCont);
        f.Field("respawnGauge", &UIGameOver::respawnGauge);
        f.Field("showTime", &UIGameOver::showTime, engine::NotAuthored);
        f.Field("duration", &UIGameOver::duration, engine::NotAuthored);
    }

    void Show() override;
    void Hide() override;
    void Retry();
    void Quit();
    void Revive();
    void NoThanks();
    void Update() override;

    /// True while a revive video is under way.
    bool WaitingForVideo() const { return pendingRequest_ != 0; }

protected:
    bool HandleCall(const std::string& method, std::optional<bool> value) override;

private:
    void ShowRetry();
    void OnVideo(int request, bool watched);
    /// Remaining share of the offer (1 full, 0 run out).
    float Remaining() const;

    float showTime = 0;
    float duration = 0;
    int pendingRequest_ = 0;  // the revive request waited for (0: none)
    int lastRequest_ = 0;
    double pausedAt_ = 0;  // real time the offer's clock stopped for a video
};
