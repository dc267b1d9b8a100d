// The inspector: edits go through a component's field list (and a refused value
// leaves the field as it was), values show as their JSON writer gives them, and a
// scene with a selection draws.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/NullDevice.h"
#include "engine/ui/debug/DebugInspector.h"
#include "engine/ui/debug/DebugOverlay.h"

namespace engine_test {

// Drives the inspector's static functions on a component that holds fields of several types.
// FieldValue reads a field as JSON, and ApplyFieldValue writes one and returns an empty string on
// success or the error text. Later tests take the same path for an Object and its Node, whose
// edits must have the effects of their setters. The last test draws the overlay by hand on a null
// device, with and without a selection.
class InspectorTestThing : public engine::Component {
public:
    ENGINE_COMPONENT(InspectorTestThing)
    float speed = 1.5f;
    glm::vec3 offset{1.0f, 2.0f, 3.0f};
    int count = 4;
    bool flag = true;
    std::string label = "thing";
    glm::vec4 tintColor{1.0f, 0.5f, 0.25f, 1.0f};
    std::vector<std::string> names{"a", "b"};
    engine::Ref<engine::Object> target;
    engine::Ref<InspectorTestThing> partner;

    template <class F>
    static void Reflect(F& f)
    {
        // The tests find a field by the string given here, not by the member's name, so the
        // strings must stay in step with the lookups below.
        f.Field("speed", &InspectorTestThing::speed);
        f.Field("offset", &InspectorTestThing::offset);
        f.Field("count", &InspectorTestThing::count);
        f.Field("flag", &InspectorTestThing::flag);
        f.Field("label", &InspectorTestThing::label);
        f.Field("tintColor", &InspectorTestThing::tintColor);
        f.Field("names", &InspectorTestThing::names);
        f.Field("target", &InspectorTestThing::target);
        f.Field("partner", &InspectorTestThing::partner);
    }
};

/// Counts the activation hooks of its object.
class InspectorTestHooks : public engine::Component {
public:
    ENGINE_COMPONENT(InspectorTestHooks)
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

ENGINE_REGISTER_COMPONENT(InspectorTestThing)
ENGINE_REGISTER_COMPONENT(InspectorTestHooks)

namespace {

using engine::DebugInspector;
using engine::Json;

class DebugInspectorTest : public ::testing::Test {
protected:
    DebugInspectorTest()
    {
        engine::Time::Reset();
        thing = app.GetScene().CreateObject("Thing")->AddComponent<InspectorTestThing>();
    }
    // Searches the thing's own type. Fields of an Object or a Node are looked up in their own
    // TypeInfo instead.
    const engine::FieldBase& Field(const char* name) const
    {
        const engine::FieldBase* f = thing->GetType().FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    /// Every field as JSON text, to see that nothing moved.
    std::string Snapshot() const
    {
        std::string s;
        // Goes through FieldValue, so it sees a change only where the JSON form of a field
        // differs.
        for (const auto& f : thing->GetType().fields) s += DebugInspector::FieldValue(*thing, *f).dump() + ";";
        return s;
    }

    engine::Application app;
    InspectorTestThing* thing = nullptr;
};

TEST_F(DebugInspectorTest, AnEditedValueGoesInThroughTheFieldList)
{
    // 2.25 is exact in a float, so the value read back equals the JSON number that went in.
    EXPECT_EQ(DebugInspector::ApplyFieldValue(*thing, Field("speed"), Json(2.25)), "");
    EXPECT_FLOAT_EQ(thing->speed, 2.25f);
    EXPECT_EQ(DebugInspector::FieldValue(*thing, Field("speed")), Json(2.25));

    // A float element takes whole and fractional numbers alike; the integer field in the next test
    // refuses 1.5.
    EXPECT_EQ(DebugInspector::ApplyFieldValue(*thing, Field("offset"), Json::array({4, 5.5, 6})), "");
    EXPECT_EQ(thing->offset, glm::vec3(4.0f, 5.5f, 6.0f));
    EXPECT_EQ(DebugInspector::ApplyFieldValue(*thing, Field("label"), Json("other")), "");
    EXPECT_EQ(thing->label, "other");
}

TEST_F(DebugInspectorTest, ARefusedValueNamesTheProblemAndLeavesTheFieldAsItWas)
{
    struct Case {
        const char* field;
        Json value;
        const char* error;
    };
    // Types are matched strictly: a bool takes no 1 and an integer no 1.5. An error inside an
    // array starts with the element's index, so "/1" is the y of offset.
    const Case cases[] = {
        {"speed", Json("fast"), "expected a number, found a string"},
        {"count", Json(1.5), "expected an integer, found a number"},
        {"flag", Json(1), "expected a bool, found an integer"},
        // The reader sets element 0 before it meets element 1: the old value comes back.
        {"offset", Json::array({9, "x", 9}), "/1: expected a number, found a string"},
        {"target", Json("#elsewhere"), "references are not allowed here"},
    };
    // Taken once, before the loop: a change left behind by one case would also show in those after
    // it.
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(DebugInspector::ApplyFieldValue(*thing, Field(c.field), c.value), c.error);
        // Compares all the fields, not just the edited one. For offset, the 9 already read into x
        // must give way to the old 1.
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(DebugInspectorTest, ReferencesShowAsObjectsNamingTheirTarget)
{
    thing->target = app.GetScene().CreateObject("Goal");
    EXPECT_EQ(DebugInspector::FieldValue(*thing, Field("target")), Json::object({{"ref", "Goal"}}));
    thing->partner = thing;  // a component reads as its object's name and its type
    EXPECT_EQ(DebugInspector::FieldValue(*thing, Field("partner")).dump(),
              R"json({"ref":"Thing (InspectorTestThing)"})json");
}

// Keeps the order of the type's list, so the comparisons below check the order of the fields as
// well as their names.
std::vector<std::string> FieldNames(const engine::TypeInfo& type)
{
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f->Name());
    return names;
}

TEST_F(DebugInspectorTest, TheSelectionShowsTheObjectsListThenItsNodesThenItsComponents)
{
    engine::Object& o = thing->GetObject();
    // One section for the object, one for its node and one for its single component. Each pairs an
    // owner with the type whose fields describe it, and FieldValue needs the two to match.
    const auto sections = DebugInspector::SectionsOf(o);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, "Object");
    EXPECT_EQ(sections[0].owner, &o);
    EXPECT_EQ(FieldNames(*sections[0].type), (std::vector<std::string>{"name", "active", "layer"}));
    EXPECT_EQ(sections[1].title, "Node");
    EXPECT_EQ(sections[1].owner, &o.GetNode());
    EXPECT_EQ(sections[1].component, nullptr);  // no enabled checkbox for the node
    EXPECT_EQ(FieldNames(*sections[1].type), (std::vector<std::string>{"position", "rotation", "scale"}));
    EXPECT_EQ(sections[2].title, "InspectorTestThing");
    EXPECT_EQ(sections[2].component, thing);

    const engine::TypeInfo& objectType = *sections[0].type;
    EXPECT_EQ(DebugInspector::FieldValue(o, *objectType.FindField("name")), Json("Thing"));
    // The identity rotation, written x, y, z, w. Comparing the text pins that order, with w last.
    EXPECT_EQ(DebugInspector::FieldValue(o.GetNode(), *sections[1].type->FindField("rotation")).dump(),
              "[0.0,0.0,0.0,1.0]");
}

TEST_F(DebugInspectorTest, EditsOfTheObjectAndItsNodeGoThroughTheirSetters)
{
    engine::Object& o = thing->GetObject();
    // Added while the object is active, so OnEnable has already run once by the time the edits
    // start.
    auto* hooks = o.AddComponent<InspectorTestHooks>();
    const engine::TypeInfo& objectType = engine::TypeOf<engine::Object>();
    const engine::FieldBase& active = *objectType.FindField("active");
    const engine::FieldBase& layer = *objectType.FindField("layer");

    EXPECT_EQ(DebugInspector::ApplyFieldValue(o, active, Json(false)), "");
    // Writing the bool alone would not run the hooks; the count below shows that the edit went
    // through the activation path.
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_EQ(hooks->disables, 1);
    EXPECT_EQ(DebugInspector::ApplyFieldValue(o, active, Json(true)), "");
    // One from adding the component and one from switching the object back on.
    EXPECT_EQ(hooks->enables, 2);

    // Sets a known layer first, so that the refused 40 can be seen to leave 3 in place.
    o.SetLayer(3);
    EXPECT_EQ(DebugInspector::ApplyFieldValue(o, layer, Json(40)), "expected a layer from 0 to 31");
    EXPECT_EQ(o.GetLayer(), 3);
    EXPECT_EQ(DebugInspector::ApplyFieldValue(o, layer, Json(12)), "");
    EXPECT_EQ(o.GetLayer(), 12);

    // A moved node takes its children's world values along, cached or not.
    engine::Node& node = o.GetNode();
    const engine::TypeInfo& nodeType = node.GetType();
    engine::Node& child = app.GetScene().CreateObject("Child", &node)->GetNode();
    // Read before the parent moves, so that a world position cached here would be stale, and would
    // show up, after the edit.
    EXPECT_EQ(child.Position(), glm::vec3(0.0f));
    EXPECT_EQ(DebugInspector::ApplyFieldValue(node, *nodeType.FindField("position"), Json::array({1, 2, 3})), "");
    // The child has no offset of its own, so its world position is just its parent's new one.
    EXPECT_EQ(child.Position(), glm::vec3(1, 2, 3));
    // A rotation is typed as Euler degrees and kept as a unit quaternion.
    const engine::FieldBase& rotation = *nodeType.FindField("rotation");
    // The field's type is the quaternion, though the edit below passes three angles: an editor
    // can't tell from the type how many numbers are typed.
    EXPECT_EQ(rotation.ValueType(), typeid(glm::quat));
    EXPECT_EQ(DebugInspector::ApplyFieldValue(node, rotation, Json::array({0, 90, 0})), "");
    // Two unit quaternions have a dot product of 1 when they are equal. The negated quaternion,
    // which is the same rotation, would give -1 and fail here.
    EXPECT_NEAR(glm::dot(node.LocalRotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))), 1.0f, 1e-6f);
    // A quarter turn about +y carries +z to +x. Reading it from the child shows that the parent's
    // rotation reaches its children.
    EXPECT_NEAR(child.Forward().x, 1.0f, 1e-6f);
    EXPECT_EQ(DebugInspector::ApplyFieldValue(node, *nodeType.FindField("scale"), Json::array({1, "x", 1})),
              "/1: expected a number, found a string");
    EXPECT_EQ(node.LocalScale(), glm::vec3(1.0f));
}

TEST_F(DebugInspectorTest, TheOverlayDrawsTheTreeAndTheSelectedObject)
{
    engine::Object* child = app.GetScene().CreateObject("Child", &thing->GetNode());
    child->AddComponent<InspectorTestThing>()->target = &thing->GetObject();
    // An inactive object, so that the tree has one of these to draw as well.
    app.GetScene().CreateObject("Off")->SetActive(false);

    engine::DebugOverlay overlay;
    engine::NullDevice device;
    overlay.SetVisible(true);
    // Draws one whole frame and returns its triangle count. The stats are read after EndFrame,
    // once the frame is complete.
    auto triangles = [&] {
        device.BeginFrame(engine::FrameSetup{});
        overlay.DrawLayer(device, {0, 0, 540, 960});
        device.EndFrame();
        return device.LastFrameStats().triangles;
    };
    const auto treeOnly = triangles();
    overlay.Inspector().Select(child);
    // This frame's count is dropped: the comparison uses the second frame after the selection,
    // when anything that takes a frame to settle has had one.
    triangles();
    const auto withSelection = triangles();
    EXPECT_GT(withSelection, treeOnly);  // the node and both components' fields

    engine::Destroy(child);  // a destroyed selection is let go
    app.Step(1.0 / 60);
    // Asked before the overlay draws again, so letting go of a destroyed object must not wait for
    // the next draw.
    EXPECT_EQ(overlay.Inspector().Selected(), nullptr);
    // With nothing selected any more, the tree must still draw.
    EXPECT_GT(triangles(), 0);
}

}  // namespace
}  // namespace engine_test
