/*
 * Sizes a screen-covering UI canvas, lays out the elements under it and lists their graphics in
 * drawing order. UpdateLayout places a root canvas on its node first, then walks down the tree
 * handing each parent's rectangle to its children. CollectGraphics makes a separate walk that
 * gathers graphics together with the combined effect of their canvas groups. CollectRoots reads
 * the scene's registry, which OnEnable and OnDisable keep up to date.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::Canvas)

namespace {
struct GroupState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

// Walks depth first and appends a node's graphic before its children's, so children draw over
// parents. The state is passed by value, so a group affects its own subtree and not its siblings:
// alpha 0.5 inside alpha 0.5 gives 0.25.
void Collect(const Node& node, GroupState state, std::vector<CanvasGraphic>& out)
{
    const Object& o = node.GetObject();
    if (const RectTransform* rt = RectTransform::Of(o)) {
        // The usual element: its graphic and group are cached on its RectTransform.
        if (CanvasGroup* g = rt->ObjectCanvasGroup(); g && g->Enabled()) {
            // The reset comes before this group's own values are applied, so those still count.
            if (g->ignoreParentGroups) state = GroupState{};
            state.alpha *= g->alpha;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
        if (Graphic* g = rt->ObjectGraphic(); g && g->Enabled()) out.push_back({g, state.alpha, state.blocksRaycasts});
    }
    for (const Node* child : node.Children())
        if (child->GetObject().ActiveInHierarchy()) Collect(*child, state, out);
}

void LayoutBelow(Node& node, const RectTransform* parent, glm::vec2 parentSize)
{
    for (Node* child : node.Children()) {
        Object& o = child->GetObject();
        if (!o.ActiveInHierarchy()) continue;
        RectTransform* rt = RectTransform::Of(o);
        // An object without a RectTransform passes its parent's rectangle on.
        glm::vec2 size = rt ? rt->ApplyLayout(parent, parentSize) : parentSize;
        LayoutBelow(*child, rt ? rt : parent, size);
    }
}
}  // namespace

// Blends the two ratios in log space, which makes it a weighted geometric mean: with a 1080×1920
// reference, a 1080×2400 screen and a match of 0.5, the ratios 1 and 1.25 give about 1.118. A
// reference with a zero or negative side gives 1.
float Canvas::ScaleFactor() const
{
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log(w / referenceResolution.x), logH = std::log(h / referenceResolution.y);
    return std::exp(logW + (logH - logW) * t);
}

glm::vec2 Canvas::Size() const
{
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

bool Canvas::IsRootCanvas() const
{
    for (Node* n = GetNode().Parent(); n; n = n->Parent()) {
        const RectTransform* rt = RectTransform::Of(n->GetObject());
        if (rt ? rt->ObjectCanvas() != nullptr : n->GetObject().GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

// Nested canvases are passed over, so an element below one gets the root canvas above it.
Canvas* Canvas::Of(const Component& element)
{
    for (Node* n = &element.GetNode(); n; n = n->Parent())
        if (Canvas* c = n->GetObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) return c;
    return nullptr;
}

void Canvas::UpdateLayout()
{
    Node& node = GetNode();
    if (IsRootCanvas()) {
        const float s = ScaleFactor();
        const glm::vec3 centre(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f,
                               0.0f);
        glm::vec3 parentScale = node.Parent() ? node.Parent()->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            if (std::abs(parentScale[i]) < 1e-6f) parentScale[i] = 1.0f;  // a collapsed parent: draw unscaled
        // Divides out the parent's scale so that the world scale comes to s: 1.5 under a parent
        // scaled by 2 gives a local scale of 0.75.
        const glm::vec3 scale(s / parentScale.x, s / parentScale.y, 1.0f / parentScale.z);
        // Only what changed is set: a moved node makes every world matrix below it
        // be computed again.
        if (node.Position() != centre) node.SetPosition(centre);
        if (node.Rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) node.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (node.LocalScale() != scale) node.SetLocalScale(scale);
        if (RectTransform* rt = GetComponent<RectTransform>()) rt->pivot = glm::vec2(0.5f);
    }
    // A nested canvas skips the placement above and only lays out what is below it.
    RectTransform* rt = RectTransform::Of(GetObject());
    LayoutBelow(node, rt, rt ? rt->Size() : Size());
}

void Canvas::CollectGraphics(std::vector<CanvasGraphic>& out) const
{
    if (!GetObject().ActiveInHierarchy()) return;
    Collect(GetNode(), GroupState{}, out);
}

void Canvas::CollectRoots(const Scene* scene, std::vector<Canvas*>& out)
{
    if (!scene) return;
    // Entries the caller already had in the list stay in front, unsorted; only the part from here
    // on is ordered.
    const size_t first = out.size();
    for (Canvas* c : scene->Enabled<Canvas>())
        if (c->IsRootCanvas()) out.push_back(c);
    // Insertion sort: stable, and it allocates nothing (there are few canvases).
    for (size_t i = first + 1; i < out.size(); ++i)
        for (size_t j = i; j > first && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
            std::swap(out[j - 1], out[j]);
}

void Canvas::OnEnable()
{
    GetScene()->AddEnabled(this);
    UpdateLayout();
}

void Canvas::OnDisable()
{
    GetScene()->RemoveEnabled(this);
}

}  // namespace engine
