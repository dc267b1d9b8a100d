#pragma once
// AppConfig: what an application tells the engine about itself. The engine knows no
// application's names: the data folder's, the window's title, the physics layers the
// game names and where its content lives all come from here. An application gives
// one to DesktopApp (the start-up); AppConfigScope applies its process-wide names
// alone (tests that need the game's layer names without starting the game).
#include <string>
#include <vector>

namespace engine {

struct AppConfig {
    /// The per-user data folder is named after these (SDL's preference path on desktop:
    /// organization/application; the temporary folder's `application` as a fallback).
    std::string organization;
    std::string application = "app";
    /// The window's title.
    std::string windowTitle;

    /// A physics layer the application names (the engine names "Default" 0,
    /// "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4 and "UI" 5).
    struct Layer {
        int index = 0;
        std::string name;
    };
    std::vector<Layer> layers;

    /// The content folders tried, in order, when none is given: the first that is a
    /// folder wins. As typed from the working folder, or absolute.
    std::vector<std::string> contentDirs{"content"};
    /// The scene started when none is given, under the content folder ("" none: an empty scene).
    std::string mainScene;

    /// An environment variable that, set to "1", shows the debug overlay from the start ("" none).
    std::string debugOverlayVariable;
};

}  // namespace engine
