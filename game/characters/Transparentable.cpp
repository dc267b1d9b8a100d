/*
 * Prepares two materials once in Awake and lets SetTransparent switch between them by assigning
 * slot 0 of the collected renderers. The see-through copy is made per object, so writing its alpha
 * does not touch the base asset.
 */
#include "game/characters/Transparentable.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Transparentable)

void Transparentable::Awake()
{
    std::vector<engine::MeshRenderer*> found;
    GetComponentsInChildren(found, false);
    for (engine::MeshRenderer* r : found) renderers_.push_back(r);
    if (!found.empty() && !found.front()->SharedMaterials().empty())
        defaultMat_ = found.front()->SharedMaterials().front();
    // Without a base, or when no copy is made, transparentMat_ stays null and SetTransparent(true)
    // changes only the flag.
    if (transparentMatBase && (transparentMat_ = transparentMatBase->CreateMaterial())) {
        if (transparentMat_->HasProperty("_Color")) {
            glm::vec4 c = transparentMat_->GetColor("_Color");
            const ::CoreDef* def = CoreDef();
            // Outside a provider's hierarchy the material keeps its own alpha.
            c.a = def ? def->buildings.transparentRatio : c.a;
            transparentMat_->SetColor("_Color", c);
        }
    }
}

void Transparentable::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    const std::shared_ptr<engine::Material>& m = transparent ? transparentMat_ : defaultMat_;
    if (!m) return;
    for (const engine::Ref<engine::MeshRenderer>& r : renderers_)
        if (engine::MeshRenderer* renderer = r.Get()) {
            renderer->SharedMaterials();
            // Only slot 0 is replaced; further materials of the renderer stay as they are.
            if (renderer->sharedMaterials.empty())
                renderer->sharedMaterials.push_back(m);
            else
                renderer->sharedMaterials[0] = m;
        }
}
