#pragma once
// Canvas: the root of a 2D UI drawn over the 3D view.
//
// A root canvas (one with no canvas above it) covers the screen. Its content is
// authored for `referenceResolution` (1080×1920 portrait by default) and scaled to
// the screen by
//     scaleFactor = exp(lerp(log(screenW / refW), log(screenH / refH), matchWidthOrHeight))
// so a canvas unit is scaleFactor pixels, and the canvas area is the screen size
// divided by it. The canvas's node sits at the screen's centre with that scale, so
// world positions below it are screen pixels (origin bottom left), and the canvas's
// own local space has its origin at the screen's centre.
//
// Canvases draw in sortingOrder (higher on top; equal orders in the order they were
// enabled, as the scene's registry keeps them: scene.Enabled<Canvas>()); inside a canvas, children draw after (over)
// their parents and later siblings over earlier ones.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class Scene;
class Graphic;

/// A graphic of a canvas in drawing order, with what its canvas groups make of it.
struct CanvasGraphic {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

class Canvas final : public Component {
public:
    ENGINE_COMPONENT(Canvas)

    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0: scale with the width, 1: with the height, between: a blend.
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("referenceResolution", &Canvas::referenceResolution);
        f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f.Field("sortingOrder", &Canvas::sortingOrder);
    }

    /// Pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    /// The canvas area in canvas units.
    glm::vec2 Size() const;
    /// No canvas on any ancestor.
    bool IsRootCanvas() const;
    /// The canvas an element belongs to: the nearest on it or above it, or none.
    static Canvas* Of(const Component& element);

    /// Places the canvas on the screen and lays out every active element below it.
    void UpdateLayout();

    /// The enabled graphics on active objects below the canvas, in drawing order
    /// (appended to `out`).
    void CollectGraphics(std::vector<CanvasGraphic>& out) const;

    /// Enabled root canvases of `scene`, lowest sortingOrder first (appended to `out`).
    static void CollectRoots(const Scene* scene, std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
