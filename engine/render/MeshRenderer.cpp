/*
 * Keeps an enabled renderer listed in one place, a RenderGroup or the scene's registry, and
 * resolves what it draws: materials by slot, the object's MeshFilter and world bounds. Authored
 * materials are turned into shared ones on first use, and the methods that read or edit slots go
 * through SharedMaterials() first. A renderer also holds at most one visibility listener, handed
 * out once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderGroup.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::MeshRenderer)

void MeshRenderer::OnEnable()
{
    visible_ = false;  // until a frame draws it
    Rehome();
}

void MeshRenderer::OnDisable()
{
    if (group_) group_->Leave(this);
    if (inScene_) GetScene()->RemoveEnabled(this);
    inScene_ = false;
}

void MeshRenderer::Rehome()
{
    RenderGroup* target = RenderGroup::NearestFor(GetObject());
    // Already home: in the target group, or in the scene's registry when there is no group.
    // Returning here avoids a second registration.
    if (target ? target == group_ : inScene_) return;
    if (group_) group_->Leave(this);
    if (inScene_) GetScene()->RemoveEnabled(this);
    inScene_ = false;
    if (target) {
        target->Join(this);
    } else {
        GetScene()->AddEnabled(this);
        inScene_ = true;
    }
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::SharedMaterials()
{
    // Runs only while the list is empty, so materials set by code win and later edits to
    // `materials` are not picked up once it is filled. An unset reference still pushes nullptr,
    // keeping slot numbers aligned.
    if (sharedMaterials.empty() && !materials.empty()) {
        sharedMaterials.reserve(materials.size());
        for (const auto& m : materials) sharedMaterials.push_back(m ? m->SharedMaterial() : nullptr);
    }
    return sharedMaterials;
}

Material* MeshRenderer::SharedMaterial()
{
    return SharedMaterialFor(0);
}

Material* MeshRenderer::SharedMaterialFor(size_t slot)
{
    const auto& list = SharedMaterials();
    if (list.empty()) return nullptr;
    return list[slot < list.size() ? slot : list.size() - 1].get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    // Resolves the authored list first; otherwise the push below would make it non-empty and the
    // other authored slots would never load.
    SharedMaterials();
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials[0] = std::move(material);
}

Material* MeshRenderer::GetMaterial(size_t slot)
{
    SharedMaterials();
    if (slot >= sharedMaterials.size()) {
        if (sharedMaterials.empty()) return nullptr;
        // Grows with the material the slot was already drawn with: with one material, slot 2 makes
        // three entries sharing it, and only slot 2 is copied below.
        sharedMaterials.resize(slot + 1, sharedMaterials.back());
    }
    std::shared_ptr<Material>& m = sharedMaterials[slot];
    if (!m) return nullptr;
    if (owned_.size() <= slot) owned_.resize(slot + 1, nullptr);
    // A mismatch means the slot holds a shared material or one assigned since the last copy, so it
    // is copied before the caller can edit it.
    if (owned_[slot] != m.get()) {
        m = std::make_shared<Material>(*m);
        owned_[slot] = m.get();
    }
    return m.get();
}

MeshFilter* MeshRenderer::Filter() const
{
    const Object& object = GetObject();
    // A filter destroyed since reads as stale at once; its removal from the object
    // (end of frame) changes the version.
    if (!filterLooked_ || filterVersion_ != object.ComponentsVersion() || filter_.IsStale()) {
        filter_ = object.GetComponent<MeshFilter>();
        filterVersion_ = object.ComponentsVersion();
        // Set even when no filter was found, so a missing one is not searched for on each call.
        filterLooked_ = true;
    }
    return filter_.Get();
}

void MeshRenderer::NotifyWhenVisible(Component* owner, VisibilityListener* listener)
{
    listenerOwner_ = owner;
    listener_ = owner ? listener : nullptr;
}

void MeshRenderer::CancelNotify(const Component* owner)
{
    if (listenerOwner_.Unchecked() != owner) return;
    listenerOwner_ = nullptr;
    listener_ = nullptr;
}

VisibilityListener* MeshRenderer::TakeListener()
{
    // The raw pointer is used only if its owner is still alive. Both fields are cleared before
    // returning, so the listener can register again from its own callback.
    VisibilityListener* listener = listenerOwner_ ? listener_ : nullptr;
    listenerOwner_ = nullptr;
    listener_ = nullptr;
    return listener;
}

Bounds MeshRenderer::GetBounds() const
{
    const glm::mat4& world = GetNode().LocalToWorldMatrix();
    MeshFilter* filter = Filter();
    const Mesh* mesh = filter ? filter->GetMesh() : nullptr;
    if (!mesh || mesh->VertexCount() == 0) return Bounds{glm::vec3(world[3]), glm::vec3(world[3])};
    return mesh->GetBounds().Transformed(world);
}

}  // namespace engine
