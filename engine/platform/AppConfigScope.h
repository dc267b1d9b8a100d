#pragma once
// AppConfigScope: an AppConfig's process-wide names in force for the scope's life: the
// data folder's names (Storage::SetApplicationName) and the physics layer names
// (PhysicsLayers::SetLayerName). What was there before is put back when it goes, so
// tests that run one after another in a process each see their own names.
//
// DesktopApp holds one for its configuration; a test that needs the game's names
// without starting the game holds its own:
//
//     engine::AppConfigScope names(GameAppConfig());
#include <array>
#include <string>

#include "engine/platform/AppConfig.h"

namespace engine {

class AppConfigScope {
public:
    explicit AppConfigScope(const AppConfig& config);
    ~AppConfigScope();
    AppConfigScope(const AppConfigScope&) = delete;
    AppConfigScope& operator=(const AppConfigScope&) = delete;

private:
    static constexpr int kLayers = 32;
    std::array<std::string, kLayers> layerNames_;
    std::string organization_;
    std::string application_;
};

}  // namespace engine
