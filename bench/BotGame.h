#pragma once
// The shipped game started for a benchmark (StartGame) with the autoplay bot in its
// scene, steering the player of whatever run the benchmark warms up and starts: the
// part the benchmarks of bot-played levels share.
#include <memory>

#include "StartGame.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/app/AutoplayBot.h"
#include "game/characters/InputController.h"
#include "game/core/CoreController.h"

namespace bench {

struct BotGame {
    BotGame() : game(StartGame()), app(game->App())
    {
        engine::Scene& scene = app.GetScene();
        core = scene.FindComponent<CoreController>();
        engine::Object* o = scene.CreateObject("Bot");
        o->SetActive(false);
        bot = o->AddComponent<AutoplayBot>();
        bot->core = core;
        bot->input = scene.FindComponent<InputController>();
        o->SetActive(true);
    }

    /// The run is won or lost.
    bool Ended() const
    {
        const auto* s = core->GameStateMachine.CurrentState();
        return s == &core->GS_WON || s == &core->GS_GAME_OVER;
    }

    std::unique_ptr<engine::DesktopApp> game;
    engine::Application& app;
    CoreController* core = nullptr;
    AutoplayBot* bot = nullptr;
};

}  // namespace bench
