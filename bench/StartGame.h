#pragma once
// The shipped game started for a benchmark of its logic: the program's start-up
// (engine::DesktopApp with the game's AppConfig) on the source tree's content, with
// the scene alone (no renderer, UI or audio). A scene that does not load aborts the
// run with its problems.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/GameAppConfig.h"

namespace bench {

inline std::unique_ptr<engine::DesktopApp> StartGame()
{
    engine::Time::Reset();
    auto game = std::make_unique<engine::DesktopApp>(GameAppConfig());
    engine::DesktopApp::Options options;
    options.logicOnly = true;
    options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
    std::string why;
    std::vector<engine::ContentError> problems;
    if (!game->SetUp(options, &why) || !game->Start(&why, &problems)) {
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return game;
}

}  // namespace bench
