/*
 * Tracks each touch in a pointer slot and turns its phases into down, up, click, enter, exit and
 * selection calls on UI objects. Update first cancels slots whose touch has vanished, then sends
 * this frame's touches to Press, Hover or Release. Their targets come from the front hit of a ray
 * cast over the scene's root canvases, found by walking up to the nearest object with a fitting
 * handler. Handlers can destroy objects, which is why the slots keep Refs rather than plain
 * pointers.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::EventSystem)

EventSystem* EventSystem::current()
{
    return current(Scene::Active());
}

EventSystem* EventSystem::current(const Scene* scene)
{
    return scene ? scene->Enabled<EventSystem>().front() : nullptr;
}

void EventSystem::OnEnable()
{
    GetScene()->AddEnabled(this);
    hits_.reserve(32);
    canvases_.reserve(8);
    graphics_.reserve(256);
}

void EventSystem::OnDisable()
{
    GetScene()->RemoveEnabled(this);
    // Held touches are dropped without up or exit calls, and the selection stays. A finger still
    // down is ignored after re-enabling until it begins a new touch.
    for (Pointer& p : pointers_) p = Pointer{};
}

void EventSystem::RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& out)
{
    out.clear();
    canvases_.clear();
    Canvas::CollectRoots(GetScene(), canvases_);
    // Front first: the canvas drawn last comes first.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Canvas* canvas = *it;
        // The hit tests below read rectangles, so the layout is brought up to date first.
        canvas->UpdateLayout();
        graphics_.clear();
        canvas->CollectGraphics(graphics_);
        // Runs backwards because the list is in drawing order: of three graphics, the one at depth
        // 2 is tested and listed first.
        for (size_t i = graphics_.size(); i-- > 0;) {
            const CanvasGraphic& e = graphics_[i];
            Graphic* g = e.graphic;
            if (!g->raycastTarget || !e.blocksRaycasts) continue;
            const RectTransform* rt = g->GetRectTransform();
            if (!rt || !rt->ContainsScreenPoint(screenPoint)) continue;
            if (!g->IsRaycastLocationValid(screenPoint)) continue;
            RaycastResult r;
            r.gameObject = &g->GetObject();
            r.graphic = g;
            r.sortingOrder = canvas->sortingOrder;
            r.depth = static_cast<int>(i);
            r.screenPosition = screenPoint;
            out.push_back(r);
        }
    }
}

Object* EventSystem::FrontObject(const glm::vec2& screenPoint)
{
    RaycastAll(screenPoint, hits_);
    return hits_.empty() ? nullptr : hits_.front().gameObject.Get();
}

bool EventSystem::IsPointerOverGameObject(int fingerId)
{
    glm::vec2 at = Input::mousePosition();
    // The mouse position serves only the mouse id. With touches present, a touch with that id
    // takes over; any other id without a live touch is over nothing.
    if (fingerId != Input::kMouseFingerId || Input::TouchCount() > 0) {
        bool found = false;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.fingerId == fingerId) {
                at = t.position;
                found = true;
            }
        }
        if (!found && fingerId != Input::kMouseFingerId) return false;
    }
    return FrontObject(at) != nullptr;
}

void EventSystem::SetSelectedGameObject(Object* object)
{
    if (selected_.Get() == object) return;
    if (Object* previous = selected_.Get()) {
        selected_ = nullptr;
        Execute<IDeselectHandler>(*previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    selected_ = object;
    if (object) Execute<ISelectHandler>(*object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::Pointer* EventSystem::FindPointer(int fingerId)
{
    for (Pointer& p : pointers_)
        if (p.active && p.fingerId == fingerId) return &p;
    return nullptr;
}

void EventSystem::Press(Pointer& p, const Touch& touch)
{
    p = Pointer{};
    p.active = true;
    p.fingerId = touch.fingerId;
    p.data.pointerId = touch.fingerId;
    p.data.position = touch.position;
    p.data.pressPosition = touch.position;
    p.data.clickTime = static_cast<float>(Time::RealTime());
    Object* hit = FrontObject(touch.position);
    p.data.pointerCurrentRaycast = hit;
    Hover(p, hit);

    Ref<Object> alive(hit);
    SetSelectedGameObject(hit ? GetEventHandler<ISelectHandler>(hit) : nullptr);
    hit = alive.Get();
    Object* press =
        hit ? ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); })
            : nullptr;
    // The down handler may have destroyed the hit object; with no object left there is no click
    // target.
    hit = alive.Get();
    Object* click = hit ? GetEventHandler<IPointerClickHandler>(hit) : nullptr;
    p.clickTarget = click;
    // With no down handler on the way up, the click handler counts as pressed, so it still gets
    // the up call.
    p.data.pointerPress = press ? press : click;
}

void EventSystem::Hover(Pointer& p, Object* over)
{
    // The hovered object: the first from `over` up with an enter or exit handler.
    Object* now = nullptr;
    for (Object* o = over; o && !now; o = o->GetNode().Parent() ? &o->GetNode().Parent()->GetObject() : nullptr)
        if (HasHandler<IPointerEnterHandler>(*o) || HasHandler<IPointerExitHandler>(*o)) now = o;
    Object* previous = p.hovered.Get();
    // Compares the handling objects, not the raw hits: moving from a button's label to its icon
    // sends nothing when both lead to the same handler.
    if (now == previous) return;
    // The exit call below may destroy the object about to be entered, so it is looked up again
    // through this Ref.
    Ref<Object> nowAlive(now);
    p.hovered = now;
    if (previous) Execute<IPointerExitHandler>(*previous, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    if (Object* target = nowAlive.Get())
        Execute<IPointerEnterHandler>(*target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

// Sends up, then click, then exit, and frees the slot. A canceled touch skips the ray cast and the
// click, but the pressed and hovered objects still get their up and exit calls.
void EventSystem::Release(Pointer& p, const Touch& touch, bool canceled)
{
    p.data.position = touch.position;
    Object* over = canceled ? nullptr : FrontObject(touch.position);
    p.data.pointerCurrentRaycast = over;
    Ref<Object> overAlive(over);
    if (Object* press = p.data.pointerPress.Get())
        Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    over = overAlive.Get();
    if (!canceled && over) {
        Object* click = GetEventHandler<IPointerClickHandler>(over);
        // The press and the release may hit different children; what must match is the click
        // handler found from them upwards.
        if (click && click == p.clickTarget.Get())
            Execute<IPointerClickHandler>(*click, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    }
    if (Object* previous = p.hovered.Get())
        Execute<IPointerExitHandler>(*previous, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    p = Pointer{};
}

void EventSystem::Update()
{
    // Handlers run from here can destroy this component; the loops end once this Ref is empty.
    Ref<EventSystem> self(this);
    // Touches that left since the last frame without an end seen here.
    for (Pointer& p : pointers_) {
        if (!p.active) continue;
        bool present = false;
        for (int i = 0; i < Input::TouchCount(); ++i) present = present || Input::GetTouch(i).fingerId == p.fingerId;
        if (!present) {
            Touch gone;
            gone.fingerId = p.fingerId;
            gone.position = p.data.position;
            Release(p, gone, true);
            if (!self) return;
        }
    }
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        Pointer* p = FindPointer(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began: {
                // A finger that already has a slot is not pressed twice, and a new one is dropped
                // when every slot is taken.
                if (!p) {
                    for (Pointer& free : pointers_)
                        if (!free.active) {
                            p = &free;
                            break;
                        }
                }
                if (p) Press(*p, t);
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (p) {
                    p->data.position = t.position;
                    // A stationary touch costs no ray cast, so an object that moves under a
                    // resting finger gets no enter call until the finger moves.
                    if (t.phase == TouchPhase::Moved) {
                        Object* over = FrontObject(t.position);
                        p->data.pointerCurrentRaycast = over;
                        Hover(*p, over);
                    }
                }
                break;
            case TouchPhase::Ended:
                if (p) Release(*p, t, false);
                break;
            case TouchPhase::Canceled:
                if (p) Release(*p, t, true);
                break;
        }
        if (!self) return;
    }
}

}  // namespace engine
