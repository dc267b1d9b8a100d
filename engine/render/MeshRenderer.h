#pragma once
// MeshRenderer: draws its object's MeshFilter mesh, one material per sub-mesh
// slot (the last material serves the slots beyond the list).
//
// Content names materials by path: {"$type": "MeshRenderer", "materials":
// ["materials/Ground.json"], "castShadows": true}; renderers naming the same file
// share its material. Code may set sharedMaterials directly. GetMaterial gives the
// renderer its own copy of a slot's material, made once, for per-object edits.
//
// Drawn while the component is enabled and its object active in the hierarchy,
// and only when its bounds reach into the camera's view (IsVisible tells what the
// last frame drawn found). The MeshFilter drawn is looked up once and again only
// after the object's components change. Renderers below a RenderGroup are first
// culled with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/VisibilityListener.h"

namespace engine {

class MeshFilter;
class Renderer;
class RenderGroup;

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
    /// The object's MeshFilter (nullptr: none), looked up again only after the
    /// object's components change.
    MeshFilter* Filter() const;

    /// Whether the last frame drawn found the renderer (its mesh or its blob
    /// shadow) in its camera's view: false from OnEnable until a frame with a
    /// camera draws it, and so always without a renderer (logic only) or a camera.
    bool IsVisible() const { return visible_; }
    /// Asks the renderer to call `listener` (a component, `owner`) the next time
    /// this renderer may come into view, before it is drawn; once, then the wait
    /// ends. The renderer looks with a margin (a metre and twice the renderer's
    /// size), so a pose written then may move the mesh into view. A second call
    /// replaces the first listener.
    void NotifyWhenVisible(Component* owner, VisibilityListener* listener);
    /// Ends the wait of `owner` (nothing when another one waits).
    void CancelNotify(const Component* owner);
    /// A live listener other than `owner` waits on this renderer.
    bool HasListenerOtherThan(const Component* owner) const
    {
        return listenerOwner_.Unchecked() != owner && listenerOwner_.Get() != nullptr;
    }

    void Awake() override { SharedMaterials(); }
    /// Enter and leave the scene's registry (scene.Enabled<MeshRenderer>()).
    void OnEnable() override;
    void OnDisable() override;
    /// Moved under another parent: it may belong to another RenderGroup now.
    void OnParentChanged() override { Rehome(); }

private:
    friend class Renderer;
    friend class RenderGroup;
    /// Joins the nearest enabled RenderGroup, or the scene's registry without one.
    void Rehome();
    /// The waiting listener, taken off the renderer (nullptr: none, or its owner is gone).
    VisibilityListener* TakeListener();

    std::vector<const Material*> owned_;  // slots whose material GetMaterial copied
    mutable Ref<MeshFilter> filter_;      // Filter()'s answer, for the components version below
    mutable std::uint32_t filterVersion_ = 0;
    mutable bool filterLooked_ = false;
    bool visible_ = false;
    bool inScene_ = false;          // in the scene's registry (not in a group)
    RenderGroup* group_ = nullptr;  // culled with this group instead
    std::int32_t groupSlot_ = -1;   // in group_->members_
    Ref<Component> listenerOwner_;
    VisibilityListener* listener_ = nullptr;  // valid while listenerOwner_ is live
};

}  // namespace engine
