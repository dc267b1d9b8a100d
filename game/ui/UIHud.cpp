/*
 * Passes the application controller on to the coin counter, if there is one.
 */
#include "game/ui/UIHud.h"

#include "engine/reflect/Fields.h"
#include "game/ui/UICoins.h"

ENGINE_REGISTER_COMPONENT(UIHud)

void UIHud::Setup(AppController* app)
{
    if (UICoins* coins = uiCoins.Get()) coins->Setup(app);
}
