#pragma once
// WinZone: the end of a level, behind a wall building.
//
// The zone starts closed: Awake switches its trigger volume off and listens to the
// wall's onBreak. When the wall has collapsed (OnBreakWall) the trigger is switched
// on and the final friend is freed ("Free"). The player's WinHandler finds the zone
// on the objects it touches (the opened trigger, or any solid collider of the zone's
// hierarchy) and completes the win; OnReach sets the friend's "Win" trigger.
//
// The wall subscription is a token: it ends with the zone, so a zone destroyed
// before its wall is never called back.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/characters/Building.h"
#include "game/characters/FinalFriend.h"
#include "game/core/CoreBehaviour.h"

class WinZone : public CoreBehaviour {
public:
    ENGINE_COMPONENT(WinZone)

    /// Authored places in the zone.
    std::vector<engine::Ref<engine::Node>> winPositions;
    /// The zone's trigger volume: off until buildingToBreak breaks.
    engine::Ref<engine::Collider> trigger;
    /// The wall whose collapse opens the zone.
    engine::Ref<Building> buildingToBreak;
    /// The character freed when the zone opens.
    engine::Ref<FinalFriend> finalFriend;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("winPositions", &WinZone::winPositions);
        f.Field("trigger", &WinZone::trigger);
        f.Field("buildingToBreak", &WinZone::buildingToBreak);
        f.Field("finalFriend", &WinZone::finalFriend);
    }

    /// The wall has broken: trigger on, friend freed.
    void OnBreakWall();
    /// The friend's "Win" trigger.
    void OnReach();

    void Awake() override;

private:
    engine::Subscription wallSubscription_;
};
