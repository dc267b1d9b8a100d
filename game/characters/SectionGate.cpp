/*
 * The breaking wall opens the gate, and only an open gate passes the player's entry on to the core
 * controller. The open flag and the trigger volume are switched together.
 */
#include "game/characters/SectionGate.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"

ENGINE_REGISTER_COMPONENT(SectionGate)

void SectionGate::Awake()
{
    if (engine::Collider* volume = trigger.Get()) volume->SetEnabled(false);
    if (Building* wall = buildingToBreak.Get())
        wallSubscription_ = wall->onBreak.Subscribe([this] { OnBreakWall(); });
    else
        OnBreakWall();  // nothing to break: open from the start
}

void SectionGate::Setup(CoreController* controller, int sectionIndex)
{
    controller_ = controller;
    sectionIndex_ = sectionIndex;
}

void SectionGate::OnBreakWall()
{
    open_ = true;
    if (engine::Collider* volume = trigger.Get()) volume->SetEnabled(true);
}

void SectionGate::OnTriggerEnter(engine::Collider& other)
{
    // Player is also looked for on ancestors, so a collider on a child object of the player
    // counts.
    if (!open_ || !other.GetObject().GetComponentInParent<Player>()) return;
    if (CoreController* core = controller_.Get()) core->OnSectionGateReached(sectionIndex_);
}
