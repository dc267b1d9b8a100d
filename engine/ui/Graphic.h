#pragma once
// Graphic: the base of everything drawn on a canvas, and of the invisible hit
// targets. It needs a RectTransform on its object, and an object has at most one
// graphic (only the first is drawn).
//
// Drawing: each frame the UI layer asks every active, enabled graphic below a
// canvas for its triangles (OnPopulateMesh, in the graphic's local space) and its
// texture. The plain Graphic fills its rectangle with `color`; derived graphics
// draw an image or text, or nothing at all (a hit target overrides DrawsNothing).
//
// Hit testing (the event system's ray casts): a graphic is hit at a screen point
// when `raycastTarget` is on, no canvas group above blocks ray casts, the point is
// in its rectangle and IsRaycastLocationValid agrees.
//
// The colour drawn is color × tintColor × the canvas groups' alpha; tintColor is
// what controls (buttons, toggles) drive for their pressed and disabled looks.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    ENGINE_COMPONENT(Graphic)

    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    /// Multiplies `color` (set by controls; not authored).
    glm::vec4 tintColor{1.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("color", &Graphic::color);
        f.Field("raycastTarget", &Graphic::raycastTarget);
        f.Field("tintColor", &Graphic::tintColor, NotAuthored);
    }

    /// The triangles of this frame, in local space; `color` is the colour to draw
    /// with (this graphic's colour with tint and group alpha already applied).
    virtual void OnPopulateMesh(VertexHelper& vh, const glm::vec4& color);
    /// The texture the triangles sample, or none for plain colour.
    virtual std::shared_ptr<const Texture> MainTexture() const { return nullptr; }
    /// True when the graphic never puts anything on screen (hit targets).
    virtual bool DrawsNothing() const { return false; }
    /// The last word on a hit inside the rectangle.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint) const
    {
        (void)screenPoint;
        return true;
    }

    RectTransform* GetRectTransform() const;
    /// The colour to draw with: color × tintColor × `groupAlpha` in alpha.
    glm::vec4 DrawColor(float groupAlpha) const;

    /// The white texel every plain quad samples (text and plain images share the
    /// glyph atlas as one texture, so they batch together).
    static std::shared_ptr<const Texture> WhiteTexture();
    static glm::vec2 WhiteUv();
};

}  // namespace engine
