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
    // A warm-up builds a new first section (and, in sequence, all the others with it).
    const CoreController* c = core.Get();
    Section* section = c ? c->BuiltSection(0) : nullptr;
    engine::Object* first = section ? &section->GetObject() : nullptr;
    // A first section released behind the player reads as none: nothing to move then.
    if (!first || first == placedFor_.Get()) return;
    placedFor_ = first;
    Place();
}

void GroundDecorationPlacer::Place()
{
    CoreController* c = core.Get();
    if (!c) return;
    const ::CoreDef* def = c->CoreDef();
    const float half = def ? def->ground.tilesSize * 0.5f : 0.5f;
    // The box of every section built for the level, so the decorations stand still
    // through the passages.
    glm::vec3 lo(1e30f), hi(-1e30f);
    const GroundGenerator* firstGround = nullptr;
    for (int i = 0; i < c->BuiltSectionCount(); ++i) {
        const Section* section = c->BuiltSection(i);
        const GroundGenerator* ground = section ? section->Ground() : nullptr;
        if (!ground) continue;
        if (!firstGround) firstGround = ground;
        for (const engine::Node* child : ground->GetNode().Children()) {
            const glm::vec3 p = child->Position();
            lo = glm::min(lo, p - glm::vec3(half, 0, half));
            hi = glm::max(hi, p + glm::vec3(half, 0, half));
        }
    }
    if (!firstGround || lo.x > hi.x) return;
    const float groundY = firstGround->GetNode().Position().y;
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
