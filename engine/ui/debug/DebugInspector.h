#pragma once
// DebugInspector: the debug overlay's "Inspector" window contents.
//
//   - a frame line: FPS (smoothed), frame milliseconds, draw calls and triangles of
//     the last finished frame;
//   - the scene's object tree: a checkbox per object for its own active flag, names
//     (greyed when inactive in the hierarchy), children expandable; a click selects;
//   - the selected object: its own fields (name, active flag, layer), its node's
//     (local position, rotation, scale) and each component with its type name,
//     enabled checkbox and fields.
//
// Fields come from the field lists (the Object's, the Node's, each component's):
// each is written to JSON with the field's writer and shown by the kind of value it
// gives: a bool as a checkbox, a number as a drag field, a string as a text input, an
// array of two to four numbers (a vector, a colour, a short list) as a drag row (a
// colour picker when the field's name says colour or tint), a rotation as Euler
// degrees. An edit goes back through the field's JSON reader (ApplyFieldValue); a
// refused value leaves the field as it was and its error shows in red under the
// field. Everything else (references, assets, other lists, records, maps) is
// read-only JSON text, cut short when long.
//
// Edits of the object's own fields (its active flag runs hooks) and of enabled flags
// are applied after the window is drawn, never in the middle of walking the tree. The
// inspector allocates while it draws: it runs only while the overlay is shown.
#include <memory>
#include <string>
#include <vector>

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
    DebugInspector();
    ~DebugInspector();
    DebugInspector(const DebugInspector&) = delete;
    DebugInspector& operator=(const DebugInspector&) = delete;
    /// Draws into the current ImGui window: the frame line, then `scene`'s tree (none:
    /// a note) and the selection.
    void Draw(Scene* scene, const RenderStats& stats);

    void Select(Object* object) { selected_ = object; }
    Object* Selected() const { return selected_.Get(); }

    /// One part of the selection's view: the fields of one list and their owner.
    struct Section {
        std::string title;     // "Object", "Node", or the component's type name
        const TypeInfo* type;  // whose field list is shown
        EngineObject* owner;   // the object, its node or the component
        void* fields;          // the owner as its field list expects it
        Component* component;  // a component's section (not the node's): its enabled flag
    };
    /// What the selection shows, in order: the object's own fields, its node's, then
    /// each live component's.
    static std::vector<Section> SectionsOf(Object& object);

    /// The field's value as its JSON writer gives it. References show as
    /// {"ref": "Name (Type)"} and assets as {"asset": "path"} (read-only objects).
    static Json FieldValue(const Component& component, const FieldBase& field);
    static Json FieldValue(const Object& object, const FieldBase& field);
    /// Writes `value` into the field through the field's JSON reader (and the
    /// field's setter, where it has one). Answers "" when it took, else the error
    /// ("expected a number, found a string", prefixed with the JSON path inside the
    /// value when there is one); the field then keeps its previous value.
    static std::string ApplyFieldValue(Component& component, const FieldBase& field, const Json& value);
    static std::string ApplyFieldValue(Object& object, const FieldBase& field, const Json& value);

private:
    static Json ValueAt(const void* fields, const FieldBase& field);
    static std::string ApplyAt(void* fields, const FieldBase& field, const Json& value);
    void DrawTree(Object& object);
    void DrawSelection(Object& object);
    void DrawSection(const Section& section);
    void DrawField(const Section& section, const FieldBase& field);
    /// Keeps a refused edit's error for its field, or clears the field's old one.
    void NoteEdit(EngineObject* owner, const FieldBase& field, std::string error);
    void ApplyPending();

    Ref<Object> selected_;
    // Hook-running edits, applied once the window is drawn: a field of an object's
    // own list, a component's enabled flag.
    Ref<Object> pendingObject_;
    const FieldBase* pendingField_ = nullptr;
    std::unique_ptr<Json> pendingValue_;  // set with pendingField_
    Ref<Component> pendingEnabledComponent_;
    bool pendingEnabled_ = false;
    // The last refused edit, shown under its field.
    Ref<EngineObject> errorOwner_;
    const FieldBase* errorField_ = nullptr;
    std::string error_;
    // Euler angles being dragged: kept as typed, not re-read from the quaternion.
    Ref<EngineObject> eulerOwner_;
    const FieldBase* eulerField_ = nullptr;
    float euler_[3] = {0, 0, 0};
    bool eulerActive_ = false;
};

}  // namespace engine
