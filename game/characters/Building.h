#pragma once
// Building: a destructible obstacle of a section. This is its authored data, which
// the section builder reads (`canReplace`: swapped for one of
// BuildingDef.randomBuildings when a section is created); its hits, collapse and
// break come with the characters and combat code.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CoreBehaviour.h"

class Building : public CoreBehaviour {
public:
    ENGINE_COMPONENT(Building)

    float height = 0;
    float initHp = 0;
    bool canReplace = true;
    bool destroyOnPlayerTouch = false;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    engine::Ref<engine::MeshCollider> collider;
    engine::Ref<engine::Object> destroyedObject;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("height", &Building::height);
        f.Field("initHp", &Building::initHp);
        f.Field("canReplace", &Building::canReplace);
        f.Field("destroyOnPlayerTouch", &Building::destroyOnPlayerTouch);
        f.Field("meshRenderers", &Building::meshRenderers);
        f.Field("collider", &Building::collider);
        f.Field("destroyedObject", &Building::destroyedObject);
        f.Field("CurrentHp", &Building::currentHp_, engine::NotAuthored);
    }

    float CurrentHp() const { return currentHp_; }

    void Awake() override;

private:
    float currentHp_ = 0;
};
