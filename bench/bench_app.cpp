// The application around the run.
//
// Start-up: from nothing to the end of the first frame of the main scene (content
// read, scene built, the saved level warmed up behind the main menu), headless and
// in a window (a hidden one; under Xvfb when there is no display), the median of 10
// starts with a saved record pointing at level 3.
//
// Saving: a bot-played level banks a coin at every kill, a collapse and the win, and
// every gain saves the record. The same level (level 3, seed 11) is played three
// ways: saving as shipped (the text made on the frame, the durable write on the
// background writer), not saving at all (no application controller), and saving
// synchronously with the durable write on the frame. The figure is the worst frame of
// each, and how much longer the worst frame is with saving than without.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "StartGame.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Storage.h"
#include "game/app/AppController.h"
#include "game/app/AutoplayBot.h"
#include "game/app/GameAppConfig.h"
#include "game/app/SavedDataController.h"
#include "game/characters/InputController.h"
#include "game/core/CoreController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// One start of the program to the end of its first frame; false when it cannot
/// start (no window to be had, for the windowed case).
bool StartOnce(bool windowed, double& ms, bool& gotWindow)
{
    const auto t0 = Clock::now();
    engine::Time::Reset();
    auto game = std::make_unique<engine::DesktopApp>(GameAppConfig());
    engine::DesktopApp::Options options;
    options.headless = !windowed;
    options.hiddenWindow = windowed;
    options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
    options.dataDir = bench::DataDir();
    std::string why;
    if (!game->SetUp(options, &why) || !game->Start(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    game->Step(kFrame);
    const auto t1 = Clock::now();
    gotWindow = game->Windowed();
    const CoreController* core = game->GetScene().FindComponent<CoreController>();
    if (!core || core->CurrentLevelIdx() != 3 || !core->CurrentSection()) {
        std::fprintf(stderr, "the saved level was not warmed up\n");
        return false;
    }
    ms = Ms(t0, t1);
    return true;
}

void StartUp()
{
    // A saved record pointing at level 3.
    engine::Storage::WriteAllText(
        bench::DataDir() + "/save.json",
        R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[3]},"vibrationEnabled":true,"audioEnabled":true})");
    for (const bool windowed : {false, true}) {
        std::vector<double> times;
        bool gotWindow = false;
        double ms = 0;
        StartOnce(windowed, ms, gotWindow);  // the first start fills the file cache
        for (int i = 0; i < 10; ++i) {
            if (!StartOnce(windowed, ms, gotWindow)) break;
            times.push_back(ms);
        }
        const double target = windowed ? 400 : 150;
        if (windowed && !gotWindow) {
            std::printf("start-up in a window: no window could be opened here (not measured)\n");
            continue;
        }
        const double median = Median(times);
        std::printf(
            "start-up to the first frame with the saved level warmed up, %s: median %.1f ms of %zu "
            "(target: at most %.0f ms) %s\n",
            windowed ? "in a window" : "headless", median, times.size(), target,
            times.size() == 10 && median <= target ? "ok" : "MISSED");
    }
}

enum class Saving { InBackground, None, OnTheFrame };

struct Play {
    double worst = 0;
    double median = 0;
    int frames = 0;
    int saves = 0;
    double worstSaving = 0;  // the worst frame that saved
};

Play PlayLevel(Saving saving)
{
    auto game = bench::StartGame();
    engine::Application& app = game->App();
    engine::Scene& scene = app.GetScene();
    CoreController* core = scene.FindComponent<CoreController>();
    SavedDataController* saved = scene.FindComponent<SavedDataController>();
    if (saving == Saving::None) engine::Destroy(scene.FindComponent<AppController>());
    saved->saveInBackground = saving == Saving::InBackground;
    int saves = 0;
    auto sub = saved->onStoredPlayerDataUpdated.Subscribe([&] { ++saves; });
    engine::Object* o = scene.CreateObject("Bot");
    o->SetActive(false);
    auto* bot = o->AddComponent<AutoplayBot>();
    bot->core = core;
    bot->input = scene.FindComponent<InputController>();
    o->SetActive(true);
    app.Step(kFrame);

    Play play;
    std::vector<double> times;
    for (int round = 0; round < 4; ++round) {
        core->WarmupSeeded(3, 11);
        core->Go();
        app.Step(kFrame);
        app.Step(kFrame);
        for (int f = 0; f < 60 * 60; ++f) {
            const auto* s = core->GameStateMachine.CurrentState();
            if (s == &core->GS_WON || s == &core->GS_GAME_OVER) break;
            const int before = saves;
            const auto t0 = Clock::now();
            app.Step(kFrame);
            const double ms = Ms(t0, Clock::now());
            if (round == 0) continue;  // the first play fills the pools
            times.push_back(ms);
            play.worst = std::max(play.worst, ms);
            if (saves > before) play.worstSaving = std::max(play.worstSaving, ms);
        }
        app.Step(kFrame);  // the win's own saves
    }
    engine::BackgroundWriter::Flush();
    play.frames = static_cast<int>(times.size());
    play.saves = saves;
    play.median = Median(times);
    return play;
}

void SavingFrames()
{
    const Play none = PlayLevel(Saving::None);
    const Play background = PlayLevel(Saving::InBackground);
    const Play onFrame = PlayLevel(Saving::OnTheFrame);
    std::printf("bot playing level 3 without saving: worst frame %.3f ms, median %.3f ms (%d frames)\n", none.worst,
                none.median, none.frames);
    std::printf(
        "bot playing level 3 saving every coin as shipped (%d saves): worst frame %.3f ms (worst saving "
        "frame %.3f ms), median %.3f ms\n",
        background.saves, background.worst, background.worstSaving, background.median);
    const double longer = background.worst - none.worst;
    std::printf("worst frame longer because of saving: %.3f ms (target: at most 2 ms) %s\n", longer,
                longer <= 2.0 ? "ok" : "MISSED");
    std::printf(
        "for comparison, the durable write on the frame (%d saves): worst frame %.3f ms (worst saving frame "
        "%.3f ms)\n",
        onFrame.saves, onFrame.worst, onFrame.worstSaving);
}

}  // namespace

int main()
{
    StartUp();
    SavingFrames();
    return 0;
}
