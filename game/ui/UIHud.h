#pragma once
// UIHud: the holder of the coin counter, which the root of the menus sets up once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class AppController;
class UICoins;

class UIHud final : public engine::Component {
public:
    ENGINE_COMPONENT(UIHud)

    engine::Ref<UICoins> uiCoins;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("uiCoins", &UIHud::uiCoins);
    }

    void Setup(AppController* app);
};
