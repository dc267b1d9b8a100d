#pragma once
// The shipped game started for a test, as the program starts it (engine::DesktopApp
// with the game's AppConfig on the source tree's content): with its scene's logic
// alone (logicOnly, the default) or headless with the null renderer and the UI, its
// data in `dataDir` (a TempDataFolder's). Fails the test, with the scene's first
// problem, when it cannot start.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Preferences.h"
#include "game/app/GameAppConfig.h"

namespace testing_support {

enum class GameMode { LogicOnly, Headless };

inline std::unique_ptr<engine::DesktopApp> StartShippedGame(const std::string& dataDir,
                                                            GameMode mode = GameMode::LogicOnly)
{
    engine::Time::Reset();
    engine::Preferences::Reload();
    auto game = std::make_unique<engine::DesktopApp>(GameAppConfig());
    engine::DesktopApp::Options options;
    options.logicOnly = mode == GameMode::LogicOnly;
    options.headless = mode == GameMode::Headless;
    options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
    options.dataDir = dataDir;
    std::string why;
    std::vector<engine::ContentError> errors;
    const bool started = game->SetUp(options, &why) && game->Start(&why, &errors);
    EXPECT_TRUE(started) << why << " " << (errors.empty() ? "" : errors.front().ToString());
    if (!started) game.reset();
    return game;
}

}  // namespace testing_support
