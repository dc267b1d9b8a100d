#pragma once
// The shipped game started for a benchmark of its logic: the program's start-up
// (engine::DesktopApp with the game's AppConfig) on the source tree's content, with
// the scene alone (no renderer, UI or audio). A scene that does not load aborts the
// run with its problems. Benchmarks keep their saved game, preferences and analytics
// in a data folder of their own (DataDir), removed when the program ends, never in
// the user's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/DesktopApp.h"
#include "engine/platform/Preferences.h"
#include "game/app/GameAppConfig.h"

namespace bench {

/// The benchmark program's own data folder under the system temp folder.
inline const std::string& DataDir()
{
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tf-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        static const std::string removed = tmpl;
        std::atexit([] {
            engine::BackgroundWriter::Flush();
            std::error_code ec;
            std::filesystem::remove_all(removed, ec);
        });
        return tmpl;
    }();
    return dir;
}

/// With `headless`, the whole headless program (the silent audio device, the menus'
/// logic, the preferences read again) in place of the scene alone.
inline std::unique_ptr<engine::DesktopApp> StartGame(bool headless = false)
{
    engine::Time::Reset();
    if (headless) engine::Preferences::Reload();
    auto game = std::make_unique<engine::DesktopApp>(GameAppConfig());
    engine::DesktopApp::Options options;
    options.logicOnly = !headless;
    options.headless = headless;
    options.contentDir = std::string(TF_SOURCE_DIR) + "/content";
    options.dataDir = DataDir();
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
