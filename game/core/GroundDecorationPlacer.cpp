#include "game/core/GroundDecorationPlacer.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/core/CoreController.h"
#include "game/core/GroundGenerator.h"
#include "game/core/Section.h"

ENGINE_REGISTER_COMPONENT(GroundDecorationPlacer)

void GroundDecorationPlacer::LateUpdate()
{
    const CoreController* c = core.Get();
    Section* section = c ? c->CurrentSection() : nullptr;
    engine::Object* current = section ? &section->GetObject() : nullptr;
    if (current == placedFor_.Get()) return;
    placedFor_ = current;
    Place();
}

void GroundDecorationPlacer::Place()
{
    CoreController* c = core.Get();
    if (!c || !c->CurrentSection()) return;
    const GroundGenerator* ground = c->CurrentSection()->Ground();
    if (!ground) return;
    const ::CoreDef* def = c->CoreDef();
    const float half = def ? def->ground.tilesSize * 0.5f : 0.5f;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const engine::Node* child : ground->GetNode().Children()) {
        const glm::vec3 p = child->Position();
        lo = glm::min(lo, p - glm::vec3(half, 0, half));
        hi = glm::max(hi, p + glm::vec3(half, 0, half));
    }
    if (lo.x > hi.x) return;
    const float groundY = ground->GetNode().Position().y;
    for (const GroundDecorationSlot& slot : slots) {
        engine::Node* anchor = slot.anchor.Get();
        if (!anchor) continue;
        float x = (lo.x + hi.x) * 0.5f;
        if (slot.across < 0.0f) x = lo.x + slot.across;
        if (slot.across > 0.0f) x = hi.x + slot.across;
        const float z = lo.z + (hi.z - lo.z) * slot.along;
        anchor->SetPositionAndRotation(glm::vec3(x, groundY, z),
                                       glm::angleAxis(glm::radians(slot.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}
