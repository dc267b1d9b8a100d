/*
 * Shows a scene and its selected object as ImGui widgets, rebuilt from live data on each draw. The
 * selection is split into sections, every field is written to JSON, and the kind of JSON that
 * comes out picks the widget. An edit goes back through the same field's reader, and a refusal is
 * remembered so that it can be shown under that field. Component and node fields are changed on
 * the spot, while edits that may run hooks wait in the pending members until the last step of
 * Draw. What must outlive a frame is held by Ref, so a destroyed object is noticed before it is
 * used.
 */
#include "engine/ui/debug/DebugInspector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <typeinfo>

#include <imgui.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/Fields.h"
#include "engine/render/RenderDevice.h"

namespace engine {

namespace {

constexpr size_t kMaxJsonText = 160;  // read-only values longer than this are cut short
const ImVec4 kErrorColor(1.0f, 0.35f, 0.3f, 1.0f);

// Matches anywhere in the name and in either case, so "baseColor" and "TintAmount" both count.
// DrawField asks only for rows of three or four numbers that are not all integers.
bool LooksLikeColor(const std::string& name)
{
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos ||
           lower.find("tint") != std::string::npos;
}

/// Two to four numbers: a vector or a colour.
bool IsSmallNumberArray(const Json& j)
{
    // The upper bound also protects DrawField, which copies such arrays into buffers of four.
    if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
    for (const auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

// Drag step per pixel: one percent of the value, so 200 moves by 2. The floor keeps small values
// movable: 0.1 would give 0.001 and gets 0.005, and a field at 0 can still be dragged away.
float DragSpeed(float value)
{
    return std::max(0.005f, std::fabs(value) * 0.01f);
}

}  // namespace

DebugInspector::DebugInspector() = default;
DebugInspector::~DebugInspector() = default;

// Pairs each owner with the pointer its field list works on. The pointers are raw and meant for
// immediate use, so DrawSelection builds the list anew for each draw. Only the last kind of
// section carries a component, which is what gives it an enabled checkbox.
std::vector<DebugInspector::Section> DebugInspector::SectionsOf(Object& object)
{
    std::vector<Section> out;
    out.push_back(Section{"Object", &TypeOf<Object>(), &object, &object, nullptr});
    Node& node = object.GetNode();
    out.push_back(Section{"Node", &node.GetType(), &node, node.GetType().fieldOwner(&node), nullptr});
    // The node is itself a Component and already has its section, so it is skipped here.
    for (Component* c : object.Components())
        if (c && c != &node && c->IsAlive())
            out.push_back(Section{c->GetType().name, &c->GetType(), c, c->GetType().fieldOwner(c), c});
    return out;
}

// The two hooks replace references and assets with small JSON objects made for display. DrawField
// has no editor for objects, so these end up as read-only text.
Json DebugInspector::ValueAt(const void* fields, const FieldBase& field)
{
    WriteContext ctx;
    ctx.writeRef = [](const EngineObject* target) -> Json {
        // Stays "?" for a null target, since dynamic_cast of null gives null, and for a target
        // that is neither an Object nor a Component.
        std::string text = "?";
        if (const auto* o = dynamic_cast<const Object*>(target))
            text = o->GetName();
        else if (const auto* c = dynamic_cast<const Component*>(target))
            text = c->GetName() + " (" + c->GetType().name + ")";
        return Json::object({{"ref", text}});
    };
    ctx.writeAsset = [](std::string_view path) -> Json { return Json::object({{"asset", std::string(path)}}); };
    Json out;
    field.Write(fields, out, ctx);
    return out;
}

// Reads the value straight into the live field and turns both ways a reader can refuse, errors in
// the context and exceptions, into one string. An empty string means success, and callers rely on
// that.
std::string DebugInspector::ApplyAt(void* fields, const FieldBase& field, const Json& value)
{
    // Taken before the read, because the reader writes into the field itself.
    const Json before = ValueAt(fields, field);
    std::string error;
    try {
        ReadContext ctx;
        field.Read(fields, value, ctx);
        if (!ctx.Ok()) {
            // Only the first error is passed on; the panel has room for one message per field.
            const ContentError& e = ctx.errors.front();
            error = e.path.empty() ? e.message : e.path + ": " + e.message;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        // A reader may stop half-way (the first elements of an array already set).
        try {
            // A fresh context keeps these errors apart from the refusal, which is still what the
            // caller gets.
            ReadContext restore;
            field.Read(fields, before, restore);
        } catch (const std::exception&) {
        }
    }
    return error;
}

Json DebugInspector::FieldValue(const Component& component, const FieldBase& field)
{
    // fieldOwner takes a mutable component; the cast is only for that call, as ValueAt receives
    // the result as const.
    return ValueAt(component.GetType().fieldOwner(const_cast<Component*>(&component)), field);
}

Json DebugInspector::FieldValue(const Object& object, const FieldBase& field)
{
    return ValueAt(&object, field);
}

std::string DebugInspector::ApplyFieldValue(Component& component, const FieldBase& field, const Json& value)
{
    return ApplyAt(component.GetType().fieldOwner(&component), field, value);
}

std::string DebugInspector::ApplyFieldValue(Object& object, const FieldBase& field, const Json& value)
{
    return ApplyAt(&object, field, value);
}

// Draws the tree before the selection, so a click on a row shows that object in the same frame.
void DebugInspector::Draw(Scene* scene, const RenderStats& stats)
{
    const ImGuiIO& io = ImGui::GetIO();
    const float fps = io.Framerate;
    // Milliseconds are derived from the smoothed rate: 50 FPS reads 20.00 ms. The test avoids
    // dividing by zero.
    ImGui::Text("%.0f FPS  %.2f ms  %d draw calls  %lld triangles", static_cast<double>(fps),
                fps > 0.0f ? 1000.0 / static_cast<double>(fps) : 0.0, stats.drawCalls,
                static_cast<long long>(stats.triangles));
    ImGui::Separator();
    if (!scene) {
        ImGui::TextDisabled("No scene");
        return;
    }

    // The tree gets 45 percent of the free height but at least 80: 600 gives 270, while 100 would
    // give 45 and gets 80.
    const float treeHeight = std::max(80.0f, ImGui::GetContentRegionAvail().y * 0.45f);
    ImGui::BeginChild("##tree", ImVec2(0.0f, treeHeight), true);
    for (Object* root : scene->Roots())
        if (root && !root->IsDestroying()) DrawTree(*root);
    // ImGui wants EndChild after every BeginChild, whatever BeginChild returned.
    ImGui::EndChild();

    ImGui::BeginChild("##selection", ImVec2(0.0f, 0.0f), false);
    Object* selected = selected_.Get();
    if (selected && !selected->IsDestroying())
        DrawSelection(*selected);
    else
        ImGui::TextDisabled("Select an object");
    ImGui::EndChild();

    // Both walks are over here, so hooks may now change or destroy objects.
    ApplyPending();
}

void DebugInspector::DrawTree(Object& object)
{
    // The instance ID keeps rows apart, since all of them use the labels "##active" and "##node".
    ImGui::PushID(object.GetInstanceID());
    bool active = object.ActiveSelf();
    // The checkbox flips a local copy; the object keeps its old flag until ApplyPending.
    if (ImGui::Checkbox("##active", &active)) {
        pendingObject_ = &object;
        pendingField_ = TypeOf<Object>().FindField("active");
        pendingValue_ = std::make_unique<Json>(active);
    }
    ImGui::SameLine();

    // This is a reference to the node's own list and the loop below recurses while walking it, so
    // nothing in here may add or remove children.
    const std::vector<Node*>& children = object.GetNode().Children();
    ImGuiTreeNodeFlags flags =
        ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing on ImGui's tree stack, which is why TreePop below depends on the same
    // empty test.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    const bool greyed = !object.ActiveInHierarchy();
    if (greyed) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx("##node", flags, "%s", object.GetName().c_str());
    // Popped before the children are drawn, so each row decides its own colour.
    if (greyed) ImGui::PopStyleColor();
    // A click on the arrow only expands the row and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &object;

    if (open && !children.empty()) {
        for (Node* child : children)
            if (child && !child->GetObject().IsDestroying()) DrawTree(child->GetObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DebugInspector::DrawSelection(Object& object)
{
    ImGui::Text("%s", object.GetName().c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("#%d%s", object.GetInstanceID(), object.ActiveInHierarchy() ? "" : "  (inactive)");
    for (const Section& section : SectionsOf(object)) DrawSection(section);
}

void DebugInspector::DrawSection(const Section& section)
{
    // Two components of the same type have equal titles and field names; the owner's ID keeps
    // their widgets separate.
    ImGui::PushID(section.owner->GetInstanceID());
    if (ImGui::CollapsingHeader(section.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
        if (Component* c = section.component) {
            bool enabled = c->Enabled();
            if (ImGui::Checkbox("Enabled", &enabled)) {
                pendingEnabledComponent_ = c;
                pendingEnabled_ = enabled;
            }
        }
        for (const auto& field : section.type->fields) DrawField(section, *field);
    }
    ImGui::PopID();
}

// Picks the first editor that fits, so the order of the tests matters. Rotations come before plain
// number rows, and unsigned before signed integers, because the JSON library also counts unsigned
// numbers as integers. Each branch sets `changed` and fills `edited`; the shared tail then applies
// the edit.
void DebugInspector::DrawField(const Section& section, const FieldBase& field)
{
    const Json value = ValueAt(section.fields, field);
    const char* label = field.Name().c_str();
    Json edited;
    bool changed = false;

    if (field.ValueType() == typeid(glm::quat) && IsSmallNumberArray(value) && value.size() == 4) {
        // Shown and edited as Euler degrees (the reader takes [x, y, z] as those);
        // while dragged they stay as typed, not re-read from the quaternion.
        const bool tracked = eulerOwner_.Get() == section.owner && eulerField_ == &field;
        float shown[3];
        // Several angle triples can describe one rotation, so reading them back in mid-drag could
        // make the numbers jump.
        if (tracked && eulerActive_) {
            std::copy(euler_, euler_ + 3, shown);
        } else {
            // glm's constructor takes w first, while the JSON array holds x, y, z, w.
            const glm::quat q(value[3].get<float>(), value[0].get<float>(), value[1].get<float>(),
                              value[2].get<float>());
            const glm::vec3 e = Node::EulerAnglesOf(q);
            for (int k = 0; k < 3; ++k)  // the decomposition's -0.0000001 reads as 0, not "-0.000"
                shown[k] = std::fabs(e[k]) < 1e-4f ? 0.0f : e[k];
        }
        if ((changed = ImGui::DragFloat3(label, shown, 0.5f))) edited = Json::array({shown[0], shown[1], shown[2]});
        if (ImGui::IsItemActive()) {
            std::copy(shown, shown + 3, euler_);
            eulerOwner_ = section.owner;
            eulerField_ = &field;
            eulerActive_ = true;
        } else if (tracked) {
            // Reached on the first draw after release; from the next one the angles come from the
            // quaternion again.
            eulerActive_ = false;
        }
    } else if (value.is_boolean()) {
        bool b = value.get<bool>();
        if ((changed = ImGui::Checkbox(label, &b))) edited = b;
    } else if (value.is_number_unsigned()) {
        std::uint64_t u = value.get<std::uint64_t>();
        const std::uint64_t lo = 0;
        // Only a lower bound is given, which stops a drag at 0; the null leaves the top open.
        if ((changed = ImGui::DragScalar(label, ImGuiDataType_U64, &u, 0.2f, &lo, nullptr))) edited = u;
    } else if (value.is_number_integer()) {
        std::int64_t i = value.get<std::int64_t>();
        if ((changed = ImGui::DragScalar(label, ImGuiDataType_S64, &i, 0.2f))) edited = i;
    } else if (value.is_number_float()) {
        float f = value.get<float>();
        if ((changed = ImGui::DragFloat(label, &f, DragSpeed(f)))) edited = f;
    } else if (value.is_string()) {
        std::string s = value.get<std::string>();
        // Reports a change on each edit of the text, so the field's reader runs while the user is
        // still typing.
        if ((changed = ImGui::InputText(label, &s))) edited = s;
    } else if (IsSmallNumberArray(value)) {
        const int n = static_cast<int>(value.size());
        // One fraction makes the whole row float: [1, 2] is edited as integers, [1, 2.5] as
        // floats. Integer rows go back as integers.
        bool integers = true;
        for (const auto& e : value)
            if (!e.is_number_integer()) integers = false;
        if (integers) {
            std::int64_t v[4] = {0, 0, 0, 0};
            for (int k = 0; k < n; ++k) v[k] = value[static_cast<size_t>(k)].get<std::int64_t>();
            if ((changed = ImGui::DragScalarN(label, ImGuiDataType_S64, v, n, 0.2f))) {
                edited = Json::array();
                for (int k = 0; k < n; ++k) edited.push_back(v[k]);
            }
        } else {
            float v[4] = {0, 0, 0, 0};
            for (int k = 0; k < n; ++k) v[k] = value[static_cast<size_t>(k)].get<float>();
            if (n >= 3 && LooksLikeColor(field.Name()))
                changed = n == 4 ? ImGui::ColorEdit4(label, v, ImGuiColorEditFlags_Float)
                                 : ImGui::ColorEdit3(label, v, ImGuiColorEditFlags_Float);
            else
                changed = ImGui::DragScalarN(label, ImGuiDataType_Float, v, n, 0.01f);
            if (changed) {
                edited = Json::array();
                for (int k = 0; k < n; ++k) edited.push_back(v[k]);
            }
        }
    } else {
        std::string text = value.dump();
        if (text.size() > kMaxJsonText) text = text.substr(0, kMaxJsonText) + "...";
        ImGui::LabelText(label, "%s", text.c_str());
    }

    if (changed) {
        // SectionsOf stored the Object itself in `fields` for this type, which makes the cast
        // below valid.
        if (section.type == &TypeOf<Object>()) {
            // The object's own fields may run hooks (its active flag): after the window.
            pendingObject_ = static_cast<Object*>(section.fields);
            pendingField_ = &field;
            pendingValue_ = std::make_unique<Json>(std::move(edited));
        } else {
            // Applied at once, so fields drawn after this one already show any effect of the edit.
            NoteEdit(section.owner, field, ApplyAt(section.fields, field, edited));
        }
    }
    // Both must match: components of one type share their field descriptions, so the field alone
    // would show the error under each of them.
    if (errorField_ == &field && errorOwner_.Get() == section.owner)
        ImGui::TextColored(kErrorColor, "%s", error_.c_str());
}

// Room for a single error: a new refusal replaces the old one, and success clears it only when it
// belongs to the same owner and field.
void DebugInspector::NoteEdit(EngineObject* owner, const FieldBase& field, std::string error)
{
    if (!error.empty()) {
        errorOwner_ = owner;
        errorField_ = &field;
        error_ = std::move(error);
    } else if (errorOwner_.Get() == owner && errorField_ == &field) {
        errorOwner_ = nullptr;
        errorField_ = nullptr;
        error_.clear();
    }
}

void DebugInspector::ApplyPending()
{
    if (Object* o = pendingObject_.Get(); o && pendingField_ && pendingValue_)
        NoteEdit(o, *pendingField_, ApplyFieldValue(*o, *pendingField_, *pendingValue_));
    // Cleared whether or not the edit was applied, so one whose object has gone is dropped instead
    // of tried again.
    pendingObject_ = nullptr;
    pendingField_ = nullptr;
    pendingValue_.reset();
    // The object's hooks may have destroyed what was clicked: the Ref tells.
    if (Component* c = pendingEnabledComponent_.Get()) c->SetEnabled(pendingEnabled_);
    pendingEnabledComponent_ = nullptr;
}

}  // namespace engine
