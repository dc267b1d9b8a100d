/*
 * Answers whether a touch belongs to the UI, and places UI elements over points of the 3D world.
 * The touch test walks the event system's ray cast hits; the placement goes from world to viewport
 * to canvas units and then to the parent's local space, leaving the element unmoved if a needed
 * object is absent.
 */
#include "toolkit/ui/UIUtils.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/UIInputBlocker.h"

namespace Varn::Toolkit::UI {

bool UIUtils::IsInputBlocked(glm::vec2 inputPos)
{
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    // Kept between calls: a warm ray cast allocates nothing (main thread only).
    static std::vector<engine::RaycastResult> hits;
    events->RaycastAll(inputPos, hits);
    for (const engine::RaycastResult& hit : hits) {
        const engine::Object* o = hit.gameObject.Get();
        if (!o) continue;
        // The walk goes on past hits that carry neither, so a button lying behind a plain image
        // still blocks.
        if (o->GetComponent<engine::Button>() || o->GetComponent<UIInputBlocker>()) return true;
    }
    return false;
}

void UIUtils::AlignToWorldPosition(const glm::vec3& targetWorldPosition, engine::RectTransform* uiObjectToAlign)
{
    if (!uiObjectToAlign) return;
    const engine::Camera* cam = engine::Camera::Main(uiObjectToAlign->GetScene());
    if (!cam) return;
    const glm::vec3 v = cam->WorldToViewportPoint(targetWorldPosition);
    if (v.z <= 0.0f) return;  // behind the camera
    const engine::Canvas* canvas = engine::Canvas::Of(*uiObjectToAlign);
    if (!canvas) return;
    const engine::RectTransform* canvasRect = engine::RectTransform::Of(canvas->GetObject());
    const glm::vec2 size = canvasRect ? canvasRect->Size() : canvas->Size();
    // Viewport coordinates start at a corner, canvas ones at the centre: on an 800 by 600 canvas,
    // (0.75, 0.5) gives (600, 300) - (400, 300) = (200, 0).
    const glm::vec2 point = glm::vec2(v.x * size.x, v.y * size.y) - size * 0.5f;

    engine::Node& node = uiObjectToAlign->GetNode();
    const engine::Node& canvasNode = canvas->GetNode();
    const glm::vec3 parentPos = node.Parent() ? node.Parent()->Position() : glm::vec3(0.0f);
    const float canvasScale = canvasNode.LocalScale().x;
    glm::vec2 offset(0.0f);
    // World distance divided by the canvas scale gives canvas units: a parent 100 to the right at
    // scale 2 is offset by 50, so 200 becomes 150 locally. A zero scale skips the division and
    // leaves no offset.
    if (canvasScale != 0.0f) offset = glm::vec2(parentPos - canvasNode.Position()) / canvasScale;
    node.SetLocalPosition(glm::vec3(point - offset, 0.0f));
}

void UIUtils::AlignToWorldObject(const engine::Node& worldObject, engine::RectTransform* uiObjectToAlign)
{
    AlignToWorldPosition(worldObject.Position(), uiObjectToAlign);
}

}  // namespace Varn::Toolkit::UI
