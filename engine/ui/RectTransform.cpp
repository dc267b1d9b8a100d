/*
 * Computes UI rectangles from anchors, pivot and size, and keeps them in step with node positions.
 * Sizes are resolved upwards through the parents until a root canvas, which supplies its own, or a
 * parent without a rectangle, which counts as zero. The anchored position is an offset from a
 * reference point in the parent; ApplyLayout reconciles it with the node, using the last synced
 * offset and reference to tell which side changed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::RectTransform)

RectTransform* RectTransform::Of(const Object& object)
{
    static const TypeInfo* const type = &TypeOf<RectTransform>();
    for (Component* c : object.Components())
        if (&c->GetType() == type) return static_cast<RectTransform*>(c);
    return nullptr;
}

void RectTransform::RefreshCache() const
{
    const Object& o = GetObject();
    // The lookups below are redone only when the object's component version changes, so the cached
    // pointers rely on that version moving with each added or removed component.
    if (cacheVersion_ == o.ComponentsVersion()) return;
    cacheVersion_ = o.ComponentsVersion();
    graphic_ = nullptr;
    group_ = nullptr;
    canvas_ = nullptr;
    for (Component* c : o.Components()) {
        if (!graphic_) graphic_ = dynamic_cast<Graphic*>(c);
        if (!group_) group_ = dynamic_cast<CanvasGroup*>(c);
        if (!canvas_) canvas_ = dynamic_cast<Canvas*>(c);
    }
}

Graphic* RectTransform::ObjectGraphic() const
{
    RefreshCache();
    return graphic_;
}

CanvasGroup* RectTransform::ObjectCanvasGroup() const
{
    RefreshCache();
    return group_;
}

Canvas* RectTransform::ObjectCanvas() const
{
    RefreshCache();
    return canvas_;
}

RectTransform* RectTransform::ParentRect() const
{
    // Looks at the direct parent only; a plain node in between cuts the element off from
    // rectangles further up.
    Node* parent = GetNode().Parent();
    return parent ? Of(parent->GetObject()) : nullptr;
}

glm::vec2 RectTransform::ParentSize() const
{
    if (RectTransform* parent = ParentRect()) return parent->Size();
    return glm::vec2(0.0f);
}

glm::vec2 RectTransform::Size() const
{
    if (const Canvas* canvas = ObjectCanvas(); canvas && canvas->IsRootCanvas()) return canvas->Size();
    // The anchors take a share of the parent and sizeDelta is added: anchors 0 to 1 in an 800 wide
    // parent with sizeDelta -20 give 780. With equal anchors sizeDelta is the size itself.
    return (anchorMax - anchorMin) * ParentSize() + sizeDelta;
}

UIRect RectTransform::Rect() const
{
    glm::vec2 size = Size();
    // The pivot sits at the local origin: a 100×40 rectangle with pivot 0.5, 0.5 starts at -50,
    // -20.
    glm::vec2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::ReferencePoint() const
{
    RectTransform* parent = ParentRect();
    return ReferencePoint(parent, parent ? parent->Size() : glm::vec2(0.0f));
}

// The point in the parent's local space from which the anchored position is measured: the pivot's
// place within the anchor box. For an 800 wide parent with pivot 0.5, anchors 0 to 0.5 span -400
// to 0, and a pivot of 0.5 gives -200.
glm::vec2 RectTransform::ReferencePoint(const RectTransform* parent, glm::vec2 parentSize) const
{
    if (!parent) return glm::vec2(0.0f);
    glm::vec2 parentMin = -parent->pivot * parentSize;
    glm::vec2 boxMin = parentMin + anchorMin * parentSize;
    glm::vec2 boxMax = parentMin + anchorMax * parentSize;
    return boxMin + (boxMax - boxMin) * pivot;
}

glm::vec2 RectTransform::AnchoredPosition() const
{
    if (!placed_ || anchoredPosition != syncedAnchored_) return anchoredPosition;  // written, not yet applied
    return glm::vec2(GetNode().LocalPosition()) - ReferencePoint();
}

// Moves the node at once and records offset and reference together, so the next ApplyLayout does
// not take this for a pending write. The node's z is kept.
void RectTransform::SetAnchoredPosition(const glm::vec2& position)
{
    anchoredPosition = position;
    glm::vec2 ref = ReferencePoint();
    glm::vec3 local = GetNode().LocalPosition();
    GetNode().SetLocalPosition(glm::vec3(ref + position, local.z));
    lastReference_ = ref;
    syncedAnchored_ = position;
    placed_ = true;
}

void RectTransform::SetSize(const glm::vec2& size)
{
    // Size() solved for sizeDelta, so the element still stretches with its parent afterwards.
    sizeDelta = size - (anchorMax - anchorMin) * ParentSize();
}

void RectTransform::SetAnchorMax(const glm::vec2& value)
{
    // Read before the anchor changes, because the reference point depends on it. The offset is
    // kept, so the node itself may move.
    glm::vec2 keep = AnchoredPosition();
    anchorMax = value;
    SetAnchoredPosition(keep);
}

void RectTransform::SetAnchorMin(const glm::vec2& value)
{
    glm::vec2 keep = AnchoredPosition();
    anchorMin = value;
    SetAnchoredPosition(keep);
}

void RectTransform::ApplyLayout()
{
    RectTransform* parent = ParentRect();
    ApplyLayout(parent, parent ? parent->Size() : glm::vec2(0.0f));
}

// Places the node for a parent whose size is already known and returns this element's own size, so
// a walk down the tree can hand it on instead of resolving the parents again.
glm::vec2 RectTransform::ApplyLayout(const RectTransform* parent, glm::vec2 parentSize)
{
    if (const Canvas* canvas = ObjectCanvas(); canvas && canvas->IsRootCanvas()) return canvas->Size();  // placed by it
    const glm::vec2 ref = ReferencePoint(parent, parentSize);
    Node& node = GetNode();
    glm::vec3 local = node.LocalPosition();
    if (!placed_ || anchoredPosition != syncedAnchored_) {
        // First placement, or the field was written since: the field decides.
        node.SetLocalPosition(glm::vec3(ref + anchoredPosition, local.z));
        placed_ = true;
    } else {
        // Keep the anchored position when the parent's rectangle moved; pick up a
        // node moved directly.
        if (ref != lastReference_) node.SetLocalPosition(local + glm::vec3(ref - lastReference_, 0.0f));
        anchoredPosition = glm::vec2(node.LocalPosition()) - ref;
    }
    // Field and record must agree on leaving, or the next pass would treat the offset as newly
    // written.
    syncedAnchored_ = anchoredPosition;
    lastReference_ = ref;
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

void RectTransform::OnEnable()
{
    ApplyLayout();
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const
{
    UIRect r = Rect();
    const Node& node = GetNode();
    // Corners go bottom left, top left, top right, bottom right in local terms.
    corners[0] = node.TransformPoint(glm::vec3(r.x, r.y, 0.0f));
    corners[1] = node.TransformPoint(glm::vec3(r.x, r.y + r.height, 0.0f));
    corners[2] = node.TransformPoint(glm::vec3(r.x + r.width, r.y + r.height, 0.0f));
    corners[3] = node.TransformPoint(glm::vec3(r.x + r.width, r.y, 0.0f));
}

glm::vec2 RectTransform::ScreenToLocal(const glm::vec2& screen) const
{
    // The screen point is used as a world position at z = 0, so this holds where world units are
    // screen pixels.
    return glm::vec2(GetNode().InverseTransformPoint(glm::vec3(screen, 0.0f)));
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const
{
    return Rect().Contains(ScreenToLocal(screen));
}

}  // namespace engine
