#pragma once
// Transparentable: an object (a building, a wall) that turns see-through while it
// stands between the camera and the player.
//
// On creation it collects every active renderer of its object and descendants:
// mesh renderers (merged meshes included), line renderers and particle systems.
// It copies `transparentMatBase` once (TransparentMat: its "_Color" alpha becomes
// BuildingDef.transparentRatio) and, from that, one see-through material for each
// mesh renderer slot and one faded copy of each particle system's material, so
// switching never allocates.
//
// SetTransparent(true) remembers what each renderer shows at that moment and
// fades it: a mesh slot takes its see-through copy, coloured with the slot's own
// colour times TransparentMat's colour (alpha = the ratio), so a see-through house
// still reads as that house; a line's colour and a particle material's "_Color"
// keep their hue with their alpha scaled by the ratio. SetTransparent(false) gives
// every renderer back what it showed (each its own materials, not the first
// renderer's), except where something else changed it meanwhile (an ambiance
// swapping a material, a line recoloured): that newer state is kept. Calls that do
// not change the state do nothing, so the checker's switching back and forth
// within a frame costs two passes over the renderers.
//
// A TransparentMat without "_Color" stays as authored and its slot copies are
// used as they are. Without `transparentMatBase` the built-in "Transparent"
// shader serves, white.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/CoreBehaviour.h"

class Transparentable final : public CoreBehaviour {
public:
    ENGINE_COMPONENT(Transparentable)

    engine::AssetRef<engine::MaterialAsset> transparentMatBase;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("transparentMatBase", &Transparentable::transparentMatBase);
    }

    void SetTransparent(bool transparent);
    bool IsTransparent() const { return transparent_; }
    /// The object's copy of transparentMatBase (alpha = the ratio).
    const std::shared_ptr<engine::Material>& TransparentMat() const { return transparentMat_; }
    /// The first renderer's first material when the object was created.
    const std::shared_ptr<engine::Material>& DefaultMat() const { return defaultMat_; }
    /// Renderers collected on creation, of every kind.
    size_t RendererCount() const { return meshes_.size() + lines_.size() + particles_.size(); }

    void Awake() override;

private:
    struct MeshEntry {
        engine::Ref<engine::MeshRenderer> renderer;
        std::uint32_t first = 0;  // into faded_ / saved_
        std::uint32_t count = 0;
    };
    struct LineEntry {
        engine::Ref<engine::LineRenderer> line;
        glm::vec4 saved{1.0f};
        glm::vec4 faded{1.0f};
    };
    struct ParticleEntry {
        engine::Ref<engine::ParticleSystem> system;
        std::shared_ptr<engine::Material> faded;
        std::shared_ptr<engine::Material> saved;
    };

    float Ratio() const;
    void Fade();
    void Restore();

    std::shared_ptr<engine::Material> transparentMat_;
    std::shared_ptr<engine::Material> defaultMat_;
    std::vector<MeshEntry> meshes_;
    std::vector<std::shared_ptr<engine::Material>> faded_;  // one per mesh slot
    std::vector<std::shared_ptr<engine::Material>> saved_;  // what each slot showed
    std::vector<LineEntry> lines_;
    std::vector<ParticleEntry> particles_;
    bool transparent_ = false;
};
