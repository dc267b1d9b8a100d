/*
 * Counts colliders entering and leaving and repaints the object's first material after each event;
 * the counters change first, then Show reads them through IsLit.
 */
#include "engine/render/PhysicsDemoTrigger.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void PhysicsDemoTrigger::Start()
{
    Show();
}

void PhysicsDemoTrigger::OnTriggerEnter(Collider&)
{
    ++inside;
    ++enterCount;
    Show();
}

void PhysicsDemoTrigger::OnTriggerExit(Collider&)
{
    // An exit without a counted enter leaves zero, so the next enter still lights.
    if (inside > 0) --inside;
    Show();
}

void PhysicsDemoTrigger::Show()
{
    MeshRenderer* r = GetComponent<MeshRenderer>();
    if (!r) return;
    if (Material* m = r->GetMaterial(0)) m->SetColor(IsLit() ? litColor : idleColor);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PhysicsDemoTrigger)
