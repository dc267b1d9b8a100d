#pragma once
// UIRootController: decides which screen shows. It sits with the UIMenusController on
// the root of the menus.
//
// On creation every UIMenu below it (inactive ones too) gets the application
// controller and runs its OnSetup, the coin counter is set up, and it listens: back
// to the main menu on the application's onGameExited, the HUD on the core's
// onGameStarted and onRevive, the game-over screen on onGameOver, the victory screen
// on the application's onLevelCleared (so it shows once the win is saved). Each shows
// its screen and hides every other. On its first frame the main menu shows. The
// level progress row is set up with the others and rebuilt after every warm-up, so
// it always shows the level behind the menus.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class AppController;
class UIMainMenu;
class UICoreGame;
class UIGameOver;
class UIVictory;
class UIHud;
class UILevelSectionsProgression;
namespace Varn::Toolkit::UI {
class UIMenuBase;
}

class UIRootController final : public engine::Component {
public:
    ENGINE_COMPONENT(UIRootController)

    engine::Ref<UIMainMenu> mainMenu;
    engine::Ref<UICoreGame> coreGame;
    engine::Ref<UIGameOver> gameOver;
    engine::Ref<UIVictory> victory;
    engine::Ref<UIHud> hud;
    /// The level progress row: set up once, rebuilt after every warm-up (optional).
    engine::Ref<UILevelSectionsProgression> levelProgress;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("appController", &UIRootController::appController);
        f.Field("mainMenu", &UIRootController::mainMenu);
        f.Field("coreGame", &UIRootController::coreGame);
        f.Field("gameOver", &UIRootController::gameOver);
        f.Field("victory", &UIRootController::victory);
        f.Field("hud", &UIRootController::hud);
        f.Field("levelProgress", &UIRootController::levelProgress);
    }

    void OnGameExited();
    void OnCoreGameStarted();
    void OnGameOver();
    void OnGameWon();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRevive();
    void ShowOnly(Varn::Toolkit::UI::UIMenuBase* menu);

    engine::Ref<AppController> appController;
    engine::Subscription exited_, started_, over_, cleared_, revived_, warmup_;
};
