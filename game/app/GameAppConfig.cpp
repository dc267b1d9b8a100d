/*
 * Fills an engine::AppConfig with the game's fixed names, enemy layer and content paths, and
 * returns it by value.
 */
#include "game/app/GameAppConfig.h"

engine::AppConfig GameAppConfig()
{
    engine::AppConfig c;
    c.organization = "Varn";
    c.application = "Tetherfling";
    c.windowTitle = "Tetherfling";
    c.layers = {{8, "Enemy"}};
    c.contentDirs = {"content"};
    c.mainScene = "scenes/Main.json";
    c.debugOverlayVariable = "TF_DEBUG_OVERLAY";
    return c;
}
