#pragma once
// CoreDefProvider: holds the run's CoreDef for every CoreBehaviour below it.
#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreDef.h"

class CoreDefProvider final : public engine::Component {
public:
    ENGINE_COMPONENT(CoreDefProvider)

    engine::AssetRef<CoreDef> coreDef;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("coreDef", &CoreDefProvider::coreDef);
    }
};
