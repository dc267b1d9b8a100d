#pragma once
// UIDebug: the content of the testers' debug panel (opened by the hidden
// Varn::Toolkit::UI::UIDebugToggle). Its operations are wired to the panel's controls
// in content (engine/ui/UICall.h):
//   ResetData     AppController::ResetData(): saved progress and preferences wiped,
//                 back to the main menu;
//   RestartLevel  AppController::Restart(): the current level again, at once;
//   LevelUp       AppController::DebugNextLevel(): the next level, back to the menu;
//   ToggleUI(on)  the game's UI (`ui`, a canvas group) fully visible or fully
//                 transparent; it stays active and keeps taking taps either way;
//   OpenLevels    the level picker: `searchResultList` is emptied, `searchResultMenu`
//                 shows, and one copy of `searchResultButtonTemplate` is added for
//                 "DEFAULT LEVELS" and then one for each of CoreDef.sections, in list
//                 order, captioned (its first RichText) with the template's name. A
//                 section's entry makes the core's forced level that section alone
//                 (debugForcedLevel), "DEFAULT LEVELS" clears it; either then warms up
//                 the current level index again and starts it (Warmup, Go).
// `app` is the scene's AppController, found on creation. On its first frame `infos`
// shows "Version : " and the build's full debug version.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/UICall.h"

namespace engine {
class Button;
class CanvasGroup;
class Node;
}  // namespace engine
namespace Varn::Toolkit::Localization {
class TextWrapper;
}
class AppController;
class Section;
class UIMenu;

class UIDebug final : public engine::Component, public engine::UICallReceiver {
public:
    ENGINE_COMPONENT(UIDebug)

    engine::Ref<Varn::Toolkit::Localization::TextWrapper> infos;
    engine::Ref<engine::CanvasGroup> ui;
    engine::Ref<engine::Node> searchResultList;
    engine::Ref<UIMenu> searchResultMenu;
    engine::Ref<engine::Button> searchResultButtonTemplate;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("infos", &UIDebug::infos);
        f.Field("ui", &UIDebug::ui);
        f.Field("app", &UIDebug::app, engine::NotAuthored);
        f.Field("searchResultList", &UIDebug::searchResultList);
        f.Field("searchResultMenu", &UIDebug::searchResultMenu);
        f.Field("searchResultButtonTemplate", &UIDebug::searchResultButtonTemplate);
    }

    void ResetData();
    void RestartLevel();
    void LevelUp();
    void ToggleUI(bool value);
    void OpenLevels();

    bool OnUICall(const std::string& method, std::optional<bool> value) override;

    void Awake() override;
    void Start() override;

private:
    /// A copy of the entry template under the list, captioned, running PlayLevel(section).
    void AddEntry(const std::string& caption, const engine::Ref<Section>& section);
    /// The current level again, made of `section` alone (none: the level generator's).
    void PlayLevel(const engine::Ref<Section>& section);

    engine::Ref<AppController> app;
};
