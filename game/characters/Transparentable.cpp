/*
 * Swaps what an object's renderers show for faded versions and later gives the originals back.
 * Awake collects the renderers and builds the faded materials, so it has to run before the first
 * SetTransparent, which calls Fade or Restore when the state changes. Mesh slots lie flat in two
 * parallel lists: an entry's first and count select the same range in faded_ and saved_. Fade
 * fills the saved values, and Restore compares against the faded ones before putting them back.
 */
#include "game/characters/Transparentable.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Transparentable)

namespace {

constexpr int kSeeThroughQueue = 3000;

const std::string& ColorProperty()
{
    static const std::string s = "_Color";
    return s;
}

}  // namespace

float Transparentable::Ratio() const
{
    // Without definitions the ratio is 1, which leaves the alpha of lines and particles unchanged.
    const ::CoreDef* def = CoreDef();
    return def ? def->buildings.transparentRatio : 1.0f;
}

void Transparentable::Awake()
{
    const float ratio = Ratio();
    transparentMat_ = transparentMatBase ? transparentMatBase->CreateMaterial() : nullptr;
    if (!transparentMat_) {
        transparentMat_ = std::make_shared<engine::Material>("Transparent");
        transparentMat_->SetColor(ColorProperty(), glm::vec4(1.0f));
    }
    // Drawn after the opaque objects, blended, whatever the base says.
    transparentMat_->renderQueue = std::max(transparentMat_->renderQueue, kSeeThroughQueue);
    if (transparentMat_->HasProperty(ColorProperty())) {
        glm::vec4 c = transparentMat_->GetColor(ColorProperty());
        // The ratio replaces the base's alpha instead of scaling it: 0.8 with a ratio of 0.3
        // becomes 0.3. Without definitions the authored alpha stays.
        if (CoreDef()) c.a = ratio;
        transparentMat_->SetColor(ColorProperty(), c);
    }

    std::vector<engine::MeshRenderer*> meshes;
    GetComponentsInChildren(meshes, false);
    for (engine::MeshRenderer* r : meshes) {
        const std::vector<std::shared_ptr<engine::Material>>& mats = r->SharedMaterials();
        if (!defaultMat_ && !mats.empty()) defaultMat_ = mats.front();
        const size_t count = std::max<size_t>(1, mats.size());
        // Room for the one slot a renderer without materials is given while faded.
        r->sharedMaterials.reserve(count);
        // The entry starts at the number of slots gathered so far. Renderers with 2, 0 and 3
        // materials get first 0, 2 and 3 with count 2, 1 and 3, six slots in all.
        meshes_.push_back({r, static_cast<std::uint32_t>(faded_.size()), static_cast<std::uint32_t>(count)});
        // Each slot needs its own copy because Fade colours it after that slot's material; a
        // shared one would show the last slot's colour everywhere.
        for (size_t i = 0; i < count; ++i) faded_.push_back(std::make_shared<engine::Material>(*transparentMat_));
    }
    saved_.resize(faded_.size());

    std::vector<engine::LineRenderer*> lines;
    GetComponentsInChildren(lines, false);
    for (engine::LineRenderer* l : lines) lines_.push_back({l, l->color, l->color});

    std::vector<engine::ParticleSystem*> systems;
    GetComponentsInChildren(systems, false);
    for (engine::ParticleSystem* p : systems) {
        const engine::Material* m = p->SharedMaterial();
        std::shared_ptr<engine::Material> faded;
        if (m) {
            // Fade writes its colour into this copy, so the material the system came with is left
            // alone.
            faded = std::make_shared<engine::Material>(*m);
        } else {
            faded = std::make_shared<engine::Material>("Particles");
            faded->renderQueue = kSeeThroughQueue;
        }
        if (!faded->HasProperty(ColorProperty())) faded->SetColor(ColorProperty(), glm::vec4(1.0f));
        particles_.push_back({p, std::move(faded), nullptr});
    }
}

void Transparentable::SetTransparent(bool transparent)
{
    // Fading twice in a row would save the faded materials as the originals, and Restore would
    // have nothing else to give back.
    if (transparent == transparent_) return;
    transparent_ = transparent;
    if (transparent)
        Fade();
    else
        Restore();
}

void Transparentable::Fade()
{
    const float ratio = Ratio();
    const bool tinted = transparentMat_->HasProperty(ColorProperty());
    const glm::vec4 tint = tinted ? transparentMat_->GetColor(ColorProperty()) : glm::vec4(1.0f);

    for (const MeshEntry& e : meshes_) {
        engine::MeshRenderer* r = e.renderer.Get();
        if (!r) continue;
        std::vector<std::shared_ptr<engine::Material>>& mats = r->sharedMaterials;
        r->SharedMaterials();
        for (std::uint32_t k = 0; k < e.count; ++k) {
            const std::shared_ptr<engine::Material>& faded = faded_[e.first + k];
            std::shared_ptr<engine::Material>& saved = saved_[e.first + k];
            if (k < mats.size()) {
                saved = mats[k];
            } else if (k == mats.size()) {
                // An added slot saves null, on which Restore takes it off again. A list that has
                // shrunk from 3 to 1 since creation grows back here, slot 1 first, then slot 2.
                saved = nullptr;
                mats.push_back(nullptr);  // reserved on creation
            } else {
                continue;
            }
            if (tinted) {
                const glm::vec4 own = saved ? saved->GetColor(ColorProperty()) : glm::vec4(1.0f);
                // With an own colour of (0.8, 0.4, 0.2, 1) and a tint of (0.5, 1, 1, 0.3) the slot
                // shows (0.4, 0.4, 0.2, 0.3).
                faded->SetColor(ColorProperty(), glm::vec4(glm::vec3(own) * glm::vec3(tint), own.a * tint.a));
            }
            mats[k] = faded;
        }
    }
    for (LineEntry& e : lines_) {
        engine::LineRenderer* l = e.line.Get();
        if (!l) continue;
        e.saved = l->color;
        e.faded = glm::vec4(glm::vec3(l->color), l->color.a * ratio);
        l->color = e.faded;
    }
    for (ParticleEntry& e : particles_) {
        engine::ParticleSystem* p = e.system.Get();
        if (!p) continue;
        const engine::Material* own = p->SharedMaterial();
        const glm::vec4 c = own ? own->GetColor(ColorProperty()) : glm::vec4(1.0f);
        e.faded->SetColor(ColorProperty(), glm::vec4(glm::vec3(c), c.a * ratio));
        e.saved = p->sharedMaterial;
        p->sharedMaterial = e.faded;
    }
}

void Transparentable::Restore()
{
    for (const MeshEntry& e : meshes_) {
        engine::MeshRenderer* r = e.renderer.Get();
        if (!r) continue;
        std::vector<std::shared_ptr<engine::Material>>& mats = r->sharedMaterials;
        // Runs from the back so that each slot Fade added is the last one when its turn comes;
        // going forward, an added slot with another behind it would fail the size test and stay.
        for (std::uint32_t k = e.count; k-- > 0;) {
            std::shared_ptr<engine::Material>& saved = saved_[e.first + k];
            if (k < mats.size() && mats[k] == faded_[e.first + k]) {
                if (saved)
                    mats[k] = saved;
                else if (k + 1 == mats.size())
                    mats.pop_back();  // the renderer had no material: back to the default
            }
            saved = nullptr;
        }
    }
    for (LineEntry& e : lines_)
        if (engine::LineRenderer* l = e.line.Get())
            if (l->color == e.faded) l->color = e.saved;
    for (ParticleEntry& e : particles_) {
        if (engine::ParticleSystem* p = e.system.Get())
            if (p->sharedMaterial == e.faded) p->sharedMaterial = e.saved;
        e.saved = nullptr;
    }
}
