/*
 * Builds a section's ground by choosing one enabled GroundGenerator from its hierarchy and running
 * it; the shorter Setup forwards to the longer one with no gate template.
 */
#include "game/core/Section.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/core/GroundGenerator.h"

ENGINE_REGISTER_COMPONENT(Section)

void Section::Setup(const CoreDef* def, bool mirrorZ)
{
    Setup(def, mirrorZ, nullptr);
}

void Section::Setup(const CoreDef* /*def*/, bool mirrorZ, const engine::Object* gateTemplate)
{
    std::vector<GroundGenerator*> generators;
    GetComponentsInChildren(generators);
    // Cleared first, so a repeated Setup that finds no enabled generator does not keep the earlier
    // one.
    ground_ = nullptr;
    for (GroundGenerator* g : generators)
        if (g->Enabled()) {
            ground_ = g;
            break;
        }
    if (GroundGenerator* ground = ground_)
        ground->Generate(mirrorZ, gateTemplate);
    else
        engine::Log::WarningAt(&GetObject(), "Section {0} has no active GroundGenerator", GetName());
}
