#pragma once
// SectionGate: the end of a section that the level plays before others (the ground
// generator puts one on the section's finish tile in place of the win zone when
// CoreDef.sectionsInSequence is on).
//
// Like a win zone it starts closed: Awake switches its trigger volume off and listens
// to the wall's onBreak; the wall's collapse switches the trigger on. The player
// entering the opened trigger tells the core controller that its section ended
// (CoreController::OnSectionGateReached with the gate's section index, which the
// controller gives it at warm-up); the controller ignores a gate that is not the
// current section's, or a call outside the played state. Enemies and anything else
// entering are passed over.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/characters/Building.h"
#include "game/core/CoreBehaviour.h"

class CoreController;

class SectionGate : public CoreBehaviour {
public:
    ENGINE_COMPONENT(SectionGate)

    /// The gate's trigger volume: off until buildingToBreak breaks.
    engine::Ref<engine::Collider> trigger;
    /// The wall whose collapse opens the gate.
    engine::Ref<Building> buildingToBreak;

    template <class F>
    static void Reflect(F& f)
    {
        CoreBehaviour::Reflect(f);
        f.Field("trigger", &SectionGate::trigger);
        f.Field("buildingToBreak", &SectionGate::buildingToBreak);
    }

    /// The controller to tell and the index of the gate's section.
    void Setup(CoreController* controller, int sectionIndex);
    int SectionIndex() const { return sectionIndex_; }
    /// The wall has broken (or there is none left to break).
    bool IsOpen() const { return open_; }

    /// The wall has broken: trigger on.
    void OnBreakWall();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Subscription wallSubscription_;
    engine::Ref<CoreController> controller_;
    int sectionIndex_ = -1;
    bool open_ = false;
};
