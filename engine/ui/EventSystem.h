#pragma once
// EventSystem: turns touches into UI events and answers ray casts.
//
// Ray casts: RaycastAll(screenPoint) lists every graphic hit at a screen point,
// front first: canvases with a higher sortingOrder first (equal orders: the one
// enabled later), and within a canvas the graphic drawn later first (children over
// parents, later siblings over earlier ones). A graphic is hit when its object is
// active, it is enabled with raycastTarget on, no canvas group above it blocks ray
// casts, the point is in its rectangle and its own test agrees. Graphics that draw
// nothing are hit like any other.
//
// Events, each frame for every touch (the mouse acts as a finger on desktop):
//   - a touch that begins: the front object under it is pressed. The object that
//     takes the press is the first one from it up through its parents with a
//     pointer-down handler (or, failing that, a click handler); it receives
//     OnPointerDown, and it becomes the selected object when it has a select
//     handler (the previous selection is deselected; a press on nothing clears it);
//   - while it is held, the object it is over gets enter and exit calls;
//   - when it ends, the pressed object receives OnPointerUp, then OnPointerClick if
//     the touch ended over the same click handler that it began on;
//   - a canceled touch gets the up call and no click.
// The first enabled EventSystem of a scene (in the order they were enabled) is its
// `current` one.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;
class Scene;

struct RaycastResult {
    Ref<Object> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;  // drawing position in its canvas (larger is nearer the front)
    glm::vec2 screenPosition{0.0f};
};

class EventSystem final : public Component {
public:
    ENGINE_COMPONENT(EventSystem)

    template <class F>
    static void Reflect(F&)
    {}

    /// The current event system of the active scene (Scene::Active()).
    static EventSystem* current();
    /// The first enabled event system of `scene`, or nullptr.
    static EventSystem* current(const Scene* scene);

    /// Every UI object hit at `screenPoint`, front first (`out` is cleared first).
    void RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& out);
    /// Some UI object is under the touch with this finger id (or under the mouse
    /// for Input::kMouseFingerId).
    bool IsPointerOverGameObject(int fingerId = Input::kMouseFingerId);

    Object* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(Object* object);

    /// The first object from `start` up through its parents with an enabled
    /// component that implements H, or none.
    template <class H>
    static Object* GetEventHandler(Object* start)
    {
        for (Object* o = start; o; o = o->GetNode().Parent() ? &o->GetNode().Parent()->GetObject() : nullptr)
            if (HasHandler<H>(*o)) return o;
        return nullptr;
    }
    /// Calls `call(handler)` on every enabled H of the first object that has one
    /// (from `start` up); answers that object.
    template <class H, class Call>
    static Object* ExecuteHierarchy(Object* start, Call&& call)
    {
        Object* target = GetEventHandler<H>(start);
        if (target) Execute<H>(*target, call);
        return target;
    }
    /// Calls `call(handler)` on every enabled H on `target` (components added or
    /// destroyed by a handler are seen as of the next event).
    template <class H, class Call>
    static void Execute(Object& target, Call&& call)
    {
        Ref<Object> keep(&target);
        auto components = target.Components();  // a handler may add or remove components
        for (Component* c : components) {
            if (!keep) return;
            if (!c->IsActiveAndEnabled()) continue;
            if (H* h = dynamic_cast<H*>(c)) call(*h);
        }
    }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class H>
    static bool HasHandler(const Object& o)
    {
        for (Component* c : o.Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
        return false;
    }
    struct Pointer {
        int fingerId = 0;
        bool active = false;
        PointerEventData data;
        Ref<Object> clickTarget;  // the click handler the press began on
        Ref<Object> hovered;
    };
    Pointer* FindPointer(int fingerId);
    void Press(Pointer& p, const Touch& touch);
    void Hover(Pointer& p, Object* over);
    void Release(Pointer& p, const Touch& touch, bool canceled);
    Object* FrontObject(const glm::vec2& screenPoint);

    std::array<Pointer, Input::kMaxTouches> pointers_{};
    Ref<Object> selected_;
    std::vector<RaycastResult> hits_;
    std::vector<Canvas*> canvases_;
    std::vector<CanvasGraphic> graphics_;
};

}  // namespace engine
