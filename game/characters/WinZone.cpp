/*
 * Awake closes the trigger and subscribes to the wall, whose break callback opens it again; unset
 * refs just skip their step, so without a wall nothing here opens the zone.
 */
#include "game/characters/WinZone.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(WinZone)

void WinZone::Awake()
{
    if (engine::Collider* volume = trigger.Get()) volume->SetEnabled(false);
    if (Building* wall = buildingToBreak.Get()) wallSubscription_ = wall->onBreak.Subscribe([this] { OnBreakWall(); });
}

void WinZone::OnBreakWall()
{
    if (engine::Collider* volume = trigger.Get()) volume->SetEnabled(true);
    if (FinalFriend* friendToFree = finalFriend.Get()) friendToFree->OnFree();
}

void WinZone::OnReach()
{
    if (FinalFriend* friendToFree = finalFriend.Get()) friendToFree->OnWin();
}
