#pragma once
// Varn::Toolkit::UI::UIUtils — static helpers between the 2D UI and the game.
//
// IsInputBlocked(inputPos): whether a touch at the screen point `inputPos` (pixels,
// origin bottom left) lands on the UI in a way the game must not take as its own: the
// current event system's ray cast lists the graphics under the point, front first,
// and the answer is true as soon as one hit object carries an engine::Button or a
// UIInputBlocker (enabled or not: carrying one is enough). A hit on a plain image,
// a text or an invisible graphic without either does not block. Without an event
// system nothing is blocked.
//
// AlignToWorldPosition(target, element): puts `element`'s pivot over the point where
// the main camera sees the world position `target`. The point's viewport position is
// mapped onto the rectangle of the element's canvas and the result, in canvas units
// from the canvas centre, becomes the element's local position, less the offset of
// its parent from the canvas. Anchors and pivot play no part, so the placement holds
// while the parent is neither rotated nor scaled relative to the canvas. A point
// behind the camera (or no main camera, or no canvas) leaves the element where it is.
#include <glm/glm.hpp>

namespace engine {
class Node;
class RectTransform;
}  // namespace engine

namespace Varn::Toolkit::UI {

class UIUtils {
public:
    UIUtils() = delete;

    static bool IsInputBlocked(glm::vec2 inputPos);

    static void AlignToWorldPosition(const glm::vec3& targetWorldPosition, engine::RectTransform* uiObjectToAlign);
    /// AlignToWorldPosition with `worldObject`'s world position.
    static void AlignToWorldObject(const engine::Node& worldObject, engine::RectTransform* uiObjectToAlign);
};

}  // namespace Varn::Toolkit::UI
