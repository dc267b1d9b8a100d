/*
 * Fills the menu's labels on each show, from the build version and the application controller, and
 * turns its two control calls into a start of the core game or a show of the settings screen.
 * Unset references are skipped, and without a controller the numbers stay as they were.
 */
#include "game/ui/UIMainMenu.h"

#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UISettings.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UIMainMenu)

void UIMainMenu::Show()
{
    UIMenu::Show();
    if (auto* v = version.Get()) v->text(LongVersionName());
    const AppController* app = appController.Get();
    if (!app) return;
    if (auto* best = bestScore.Get()) best->Init(app->GetBestScore());
    // The player's level counts from 0 here: a value of 4 is shown as 5.
    if (auto* l = level.Get()) l->Init(app->GetPlayerLevel() + 1);
}

void UIMainMenu::StartGame()
{
    if (CoreController* core = Core()) core->Go();
}

void UIMainMenu::OpenSettings()
{
    if (UISettings* s = settings.Get()) s->Show();
}

bool UIMainMenu::HandleCall(const std::string& method, std::optional<bool> /*value*/)
{
    if (method == "StartGame") {
        StartGame();
        return true;
    }
    if (method == "OpenSettings") {
        OpenSettings();
        return true;
    }
    return false;
}
