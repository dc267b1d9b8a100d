/*
 * Hands the application controller to the menus and then maps game events to screens. Awake does
 * the wiring, Start shows the first screen, and each screen event ends in ShowOnly, which shows
 * one menu and hides the rest. The subscriptions are members, so the listening lasts until
 * OnDestroy resets them.
 */
#include "game/ui/UIRootController.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/app/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIHud.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIVictory.h"
#include "toolkit/ui/UIMenusController.h"

ENGINE_REGISTER_COMPONENT(UIRootController)

void UIRootController::Awake()
{
    AppController* app = appController.Get();
    if (!app) {
        engine::Log::ErrorAt(&GetObject(), "UIRootController {0} has no appController", GetName());
        // Without a controller no menu is set up and no event is heard, though Start can still
        // show the main menu.
        return;
    }
    std::vector<UIMenu*> menus;
    GetComponentsInChildren(menus, true);
    // Menus are set up before the subscriptions below, so a menu has its controller by the time an
    // event here can show it.
    for (UIMenu* menu : menus) menu->Setup(app);
    if (UIHud* h = hud.Get()) h->Setup(app);
    if (UILevelSectionsProgression* progress = levelProgress.Get()) progress->Setup(app);
    exited_ = app->onGameExited.Subscribe([this] { OnGameExited(); });
    cleared_ = app->onLevelCleared.Subscribe([this] { OnGameWon(); });
    // Without a core game the exit and level-cleared events still work; start, game over, revive
    // and warm-up are not heard.
    if (CoreController* core = app->coreGame.Get()) {
        started_ = core->onGameStarted.Subscribe([this] { OnCoreGameStarted(); });
        over_ = core->onGameOver.Subscribe([this] { OnGameOver(); });
        revived_ = core->onRevive.Subscribe([this] { OnRevive(); });
        warmup_ = core->onWarmup.Subscribe([this] {
            if (UILevelSectionsProgression* progress = levelProgress.Get()) progress->InitSections();
        });
    }
}

void UIRootController::OnDestroy()
{
    // The callbacks capture a plain this, so they must not outlive the component.
    exited_.Reset();
    started_.Reset();
    over_.Reset();
    cleared_.Reset();
    revived_.Reset();
    warmup_.Reset();
}

void UIRootController::Start()
{
    if (UIMainMenu* m = mainMenu.Get()) m->Show();
}

void UIRootController::ShowOnly(Varn::Toolkit::UI::UIMenuBase* menu)
{
    // The new screen is shown before the others are hidden. A null menu shows nothing, but the
    // hide request is still made.
    if (menu) menu->Show();
    if (auto* menus = GetObject().GetComponent<Varn::Toolkit::UI::UIMenusController>()) menus->HideAllExcept(menu);
}

void UIRootController::OnGameExited()
{
    ShowOnly(mainMenu.Get());
}

void UIRootController::OnCoreGameStarted()
{
    ShowOnly(coreGame.Get());
}

void UIRootController::OnGameOver()
{
    ShowOnly(gameOver.Get());
}

void UIRootController::OnGameWon()
{
    ShowOnly(victory.Get());
}

void UIRootController::OnRevive()
{
    ShowOnly(coreGame.Get());
}
