#include "engine/render/RenderGroup.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::RenderGroup)

RenderGroup* RenderGroup::NearestFor(const Object& object)
{
    for (const Node* n = &object.GetNode(); n; n = n->Parent()) {
        const Object& o = n->GetObject();
        if (RenderGroup* g = o.GetComponent<RenderGroup>(); g && g->IsActiveAndEnabled()) return g;
    }
    return nullptr;
}

void RenderGroup::OnEnable()
{
    culled_ = false;
    GetScene()->AddEnabled(this);
    // Renderers enabled before this group (below it, or under a group farther up) move to it.
    // A spawn enables the group before its limbs, which then find it themselves.
    static std::vector<MeshRenderer*> below;
    below.clear();
    GetComponentsInChildren(below);
    for (MeshRenderer* r : below)
        if (r->IsActiveAndEnabled() && r->group_ != this) r->Rehome();
    below.clear();
}

void RenderGroup::OnDisable()
{
    // The members go to the next group up, or back to the scene's own list.
    GetScene()->RemoveEnabled(this);
    static std::vector<MeshRenderer*> leaving;
    leaving.assign(members_.begin(), members_.end());
    for (MeshRenderer* r : members_) {
        r->group_ = nullptr;
        r->groupSlot_ = -1;
    }
    members_.clear();
    // Members going inactive with the group's object leave with their own OnDisable;
    // only those that stay live look for a new home.
    for (MeshRenderer* r : leaving)
        if (r->GetObject().ActiveInHierarchy() && !r->GetObject().IsDestroying()) r->Rehome();
    leaving.clear();
}

void RenderGroup::Join(MeshRenderer* r)
{
    r->group_ = this;
    r->groupSlot_ = static_cast<std::int32_t>(members_.size());
    members_.push_back(r);
    // Skipped with the others until the group comes into view.
    if (culled_) r->visible_ = false;
}

void RenderGroup::Leave(MeshRenderer* r)
{
    const auto slot = static_cast<size_t>(r->groupSlot_);
    if (slot < members_.size() && members_[slot] == r) {
        members_[slot] = members_.back();
        members_[slot]->groupSlot_ = static_cast<std::int32_t>(slot);
        members_.pop_back();
    }
    r->group_ = nullptr;
    r->groupSlot_ = -1;
}

}  // namespace engine
