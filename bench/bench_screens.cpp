// The game's screens.
//
// A HUD frame: the shipped scene headless (the null renderer draws the UI, so the
// canvas layout and the UI meshes are built as on a device), the HUD shown over a
// warmed-up level, the score counter counting, the health gauge moving, 30 coins in
// flight (awards of 60, so the spacing rule lets about 40 fly at once) and the level
// progress row shown. The UI work of a frame is the frame's
// time with the menus' canvas active minus its time with the canvas switched off
// (the same scene and level otherwise); median of 600 frames after 120 warm ones,
// over 3 rounds. Allocations are counted over the warm frames. `--no-coins` leaves the
// coins out, `--nothing` the score and the coins (to see what each costs).
//
// A screen's show and hide: the settings screen shown, animated in, hidden and
// animated out, the allocations counted once it has been shown and hidden once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "StartGame.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/GameAppConfig.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/ScoreController.h"
#include "game/ui/UICoins.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UISettings.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

std::unique_ptr<engine::DesktopApp> StartHeadless()
{
    engine::Time::Reset();
    auto game = std::make_unique<engine::DesktopApp>(GameAppConfig());
    engine::DesktopApp::Options options;
    options.headless = true;
    options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
    options.dataDir = bench::DataDir();
    std::string why;
    if (!game->SetUp(options, &why) || !game->Start(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return game;
}

struct Hud {
    Hud() : game(StartHeadless()), app(game->App())
    {
        engine::Scene& scene = app.GetScene();
        core = scene.FindComponent<CoreController>();
        hud = scene.FindComponent<UICoreGame>(true);
        coins = scene.FindComponent<UICoins>(true);
        menus = scene.Find("Menus");
        for (int i = 0; i < 30; ++i) app.Step(kFrame);
        hud->Show();
        // Warm: the score's text buffers sized for a long number once.
        if (auto* score = hud->score.Get()) score->Init(1234567890);
        for (int i = 0; i < 30; ++i) app.Step(kFrame);
    }

    /// One frame with the HUD busy: a point scored every few frames (the counter
    /// counts), the player's health going up and down, coins kept at about 30 in the air.
    bool withCoins = true;
    bool withScore = true;

    void Busy(int frame)
    {
        if (withScore && frame % 6 == 0) core->scoreController->IncScore(1, nullptr, ScoreController::DEFAULT_SCORE);
        if (withCoins && coins->CoinsPopped() - coins->CoinsArrived() < 30)
            core->currenciesController.WinCurrency(60, &core->CurrentPlayer()->GetNode());
        if (!withScore) {
            app.Step(kFrame);
            return;
        }
        app.Step(kFrame);
    }

    std::unique_ptr<engine::DesktopApp> game;
    engine::Application& app;
    CoreController* core = nullptr;
    UICoreGame* hud = nullptr;
    UICoins* coins = nullptr;
    engine::Object* menus = nullptr;
};

double MedianFrame(Hud& h, bool withUi, long long* allocations, int* inFlightMin)
{
    h.menus->SetActive(withUi);
    for (int f = 0; f < 120; ++f) h.Busy(f);
    std::vector<double> times;
    long long allocs = 0;
    int minFlight = 1 << 30;
    for (int f = 0; f < 600; ++f) {
        const auto t0 = Clock::now();
        allocs += bench::CountAllocations([&] { h.Busy(f); });
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        minFlight = std::min(minFlight, h.coins->CoinsPopped() - h.coins->CoinsArrived());
    }
    std::sort(times.begin(), times.end());
    if (allocations) *allocations += allocs;
    if (inFlightMin) *inFlightMin = std::min(*inFlightMin, minFlight);
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    Hud hud;
    if (argc > 1 && std::string(argv[1]) == "--no-coins") hud.withCoins = false;
    if (argc > 1 && std::string(argv[1]) == "--nothing") hud.withCoins = hud.withScore = false;
    std::vector<double> ui, bare;
    long long allocations = 0;
    int inFlight = 1 << 30;
    for (int round = 0; round < 3; ++round) {
        ui.push_back(MedianFrame(hud, true, &allocations, &inFlight));
        bare.push_back(MedianFrame(hud, false, nullptr, nullptr));
    }
    std::sort(ui.begin(), ui.end());
    std::sort(bare.begin(), bare.end());
    const double work = ui[1] - bare[1];
    std::printf(
        "HUD frame (counters counting, gauge moving, at least %d coins in flight, level progress): %.1f us "
        "with the menus, %.1f us without; UI work %.1f us (target: at most 50 us) %s\n",
        inFlight, ui[1], bare[1], work, work <= 50 ? "ok" : "MISSED");
    bench::PrintAllocationsPerFrame("HUD frame once warm", allocations, 3 * 600);

    // A screen's show and hide, once shown and hidden once.
    hud.menus->SetActive(true);
    UISettings* settings = hud.app.GetScene().FindComponent<UISettings>(true);
    auto showHide = [&] {
        settings->Show();
        for (int i = 0; i < 30; ++i) hud.app.Step(kFrame);
        settings->Hide();
        for (int i = 0; i < 30; ++i) hud.app.Step(kFrame);
    };
    showHide();
    const long long showAllocs = bench::CountAllocations(showHide);
    std::printf("heap allocations per show and hide of the settings screen once shown once: %lld (target: 0) %s\n",
                showAllocs, showAllocs == 0 ? "ok" : "MISSED");
    return 0;
}
