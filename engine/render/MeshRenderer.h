#pragma once
// MeshRenderer: draws its object's MeshFilter mesh, one material per sub-mesh
// slot (the last material serves the slots beyond the list).
//
// Content names materials by path: {"$type": "MeshRenderer", "materials":
// ["materials/Ground.json"], "castShadows": true}; renderers naming the same file
// share its material. Code may set sharedMaterials directly. GetMaterial gives the
// renderer its own copy of a slot's material, made once, for per-object edits.
//
// Drawn while the component is enabled and its object active in the hierarchy.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Component {
public:
    ENGINE_COMPONENT(MeshRenderer)

    std::vector<AssetRef<MaterialAsset>> materials;
    /// A dark blob under the object, at the height of its lowest point (off by
    /// default: grounds and props cast none; characters and buildings turn it on).
    bool castShadows = false;
    /// The materials drawn, by slot (from `materials` when left empty).
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    /// Added to every slot's "_ColorAdd" when drawn, for this renderer only (a hit
    /// flash): no material copy is made; a renderer with a non-zero colorAdd is
    /// drawn in a batch of its own (with any others of the same colorAdd).
    glm::vec4 colorAdd{0.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("materials", &MeshRenderer::materials);
        f.Field("castShadows", &MeshRenderer::castShadows);
        f.Field("sharedMaterials", &MeshRenderer::sharedMaterials, NotSaved);
        f.Field("colorAdd", &MeshRenderer::colorAdd, NotAuthored);
    }

    /// The material of slot 0 (nullptr: none).
    Material* SharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// The material drawn for a slot (the last one beyond the list; nullptr: none).
    Material* SharedMaterialFor(size_t slot);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials();
    /// This renderer's own copy of a slot's material, made on first call.
    Material* GetMaterial(size_t slot = 0);

    /// World-space box around the mesh (a zero box at the position without a mesh).
    Bounds GetBounds() const;

    void Awake() override { SharedMaterials(); }
    /// Enter and leave the scene's registry (scene.Enabled<MeshRenderer>()).
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<const Material*> owned_;  // slots whose material GetMaterial copied
};

}  // namespace engine
