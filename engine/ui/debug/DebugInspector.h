#pragma once
// DebugInspector: the debug overlay's "Inspector" window contents.
//
//   - a frame line: FPS (smoothed), frame milliseconds, draw calls and triangles of
//     the last finished frame;
//   - the scene's object tree: a checkbox per object for its own active flag, names
//     (greyed when inactive in the hierarchy), children expandable; a click selects;
//   - the selected object: its node (local position, rotation as Euler degrees, scale)
//     and each component with its type name, enabled checkbox and fields.
//
// Fields come from the component's field list: each is written to JSON with the
// field's writer and shown by the kind of value it gives: a bool as a checkbox, a
// number as a drag field, a string as a text input, an array of two to four numbers
// (a vector, a colour, a short list) as a drag row (a colour picker when the field's name says colour or tint). An edit
// goes back through the field's JSON reader (ApplyFieldValue); a refused value leaves
// the field as it was and its error shows in red under the field. Everything else
// (references, assets, other lists, records, maps) is read-only JSON text, cut short
// when long.
//
// Changes that run hooks (active flags, enabled flags) are applied after the window
// is drawn, never in the middle of walking the tree. The inspector allocates while it
// draws: it runs only while the overlay is shown.
#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Component;
class FieldBase;
class Node;
class Object;
class Scene;
struct RenderStats;

class DebugInspector {
public:
    /// Draws into the current ImGui window: the frame line, then `scene`'s tree (none:
    /// a note) and the selection.
    void Draw(Scene* scene, const RenderStats& stats);

    void Select(Object* object) { selected_ = object; }
    Object* Selected() const { return selected_.Get(); }

    /// The field's value as its JSON writer gives it. References show as
    /// {"ref": "Name (Type)"} and assets as {"asset": "path"} (read-only objects).
    static Json FieldValue(const Component& component, const FieldBase& field);
    /// Writes `value` into the component's field through the field's JSON reader.
    /// Answers "" when it took, else the error ("expected a number, found a string",
    /// prefixed with the JSON path inside the value when there is one); the field then
    /// keeps its previous value.
    static std::string ApplyFieldValue(Component& component, const FieldBase& field, const Json& value);

private:
    void DrawTree(Object& object);
    void DrawSelection(Object& object);
    void DrawNode(Node& node);
    void DrawComponent(Component& component);
    void DrawField(Component& component, const FieldBase& field);
    void ApplyPending();

    Ref<Object> selected_;
    // Hook-running edits, applied once the window is drawn.
    Ref<Object> pendingActiveObject_;
    bool pendingActive_ = false;
    Ref<Component> pendingEnabledComponent_;
    bool pendingEnabled_ = false;
    // The last refused edit, shown under its field.
    Ref<Component> errorComponent_;
    const FieldBase* errorField_ = nullptr;
    std::string error_;
    // Euler angles being dragged: kept as typed, not re-read from the quaternion.
    Ref<Node> eulerNode_;
    float euler_[3] = {0, 0, 0};
    bool eulerActive_ = false;
};

}  // namespace engine
