#pragma once
// RectTransform: the rectangle of a UI element, placed in its parent's rectangle.
//
// The parent's rectangle is the parent's RectTransform (or, for the canvas itself,
// the canvas area). Anchors are fractions of the parent's rectangle: equal anchors
// pin a point, different anchors stretch with the parent. Then
//     size = (anchorMax - anchorMin) × parentSize + sizeDelta
//     the pivot sits at lerp(anchor box min, anchor box max, pivot) + anchoredPosition
// in the parent's local space (whose origin is the parent's pivot). The element's
// own local space has its origin at its pivot: its rectangle runs from
// -pivot × size to (1 - pivot) × size.
//
// The node's local position is the element's pivot; the node's scale and rotation
// apply as usual. Positions stay consistent both ways: SetAnchoredPosition moves the
// node at once, a node moved directly reads back as the matching anchored position,
// and a write to the anchoredPosition field is applied by the next layout pass. When the parent's rectangle changes (a
// new screen size), the layout pass keeps each element's anchored position and moves its node.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class Object;

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct UIRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    ENGINE_COMPONENT(RectTransform)

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("anchorMin", &RectTransform::anchorMin);
        f.Field("anchorMax", &RectTransform::anchorMax);
        f.Field("pivot", &RectTransform::pivot);
        f.Field("anchoredPosition", &RectTransform::anchoredPosition);
        f.Field("sizeDelta", &RectTransform::sizeDelta);
    }

    /// The rectangle in the element's own local space (origin at the pivot).
    UIRect Rect() const;
    glm::vec2 Size() const;
    /// The size of the rectangle the element is placed in.
    glm::vec2 ParentSize() const;

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);
    /// Sets sizeDelta so that the element has `size` with its current anchors.
    void SetSize(const glm::vec2& size);
    /// Moves the anchor's maximum (x, y), keeping the rest.
    void SetAnchorMax(const glm::vec2& value);
    void SetAnchorMin(const glm::vec2& value);

    /// The four corners in world space (screen pixels for a canvas on the screen):
    /// bottom left, top left, top right, bottom right.
    void GetWorldCorners(glm::vec3 corners[4]) const;
    /// A screen point in the element's local space (z dropped).
    glm::vec2 ScreenToLocal(const glm::vec2& screen) const;
    /// True when the screen point falls in the rectangle.
    bool ContainsScreenPoint(const glm::vec2& screen) const;

    /// The RectTransform of the parent node, or none.
    RectTransform* ParentRect() const;
    /// Places the node from the anchored position and the parent's rectangle (the
    /// canvas runs it top-down each frame; it also runs when the element is enabled).
    void ApplyLayout();
    /// The same with the parent's rectangle given (the top-down pass): answers this
    /// element's size.
    glm::vec2 ApplyLayout(const RectTransform* parent, glm::vec2 parentSize);

    /// The RectTransform on `object`, found without a cast.
    static RectTransform* Of(const Object& object);
    /// The graphic, canvas group and canvas on this element's object (the first of
    /// each), kept until the object's components change.
    Graphic* ObjectGraphic() const;
    CanvasGroup* ObjectCanvasGroup() const;
    Canvas* ObjectCanvas() const;

    void OnEnable() override;

private:
    glm::vec2 ReferencePoint() const;  // where anchoredPosition (0, 0) puts the pivot
    glm::vec2 ReferencePoint(const RectTransform* parent, glm::vec2 parentSize) const;
    void RefreshCache() const;
    mutable std::uint32_t cacheVersion_ = ~0u;
    mutable Graphic* graphic_ = nullptr;
    mutable CanvasGroup* group_ = nullptr;
    mutable Canvas* canvas_ = nullptr;
    bool placed_ = false;
    glm::vec2 lastReference_{0.0f};
    glm::vec2 syncedAnchored_{0.0f};  // anchoredPosition as last applied
};

}  // namespace engine
