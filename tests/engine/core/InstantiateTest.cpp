// Instantiate: copies of templates and live objects, reference remapping into the
// copy, run-time state left at its defaults, transforms and activation.
#include <glm/gtc/quaternion.hpp>

#include "HookFixture.h"
#include "engine/reflect/Fields.h"

namespace engine_test {

// Builds small object trees outside any scene, clones them and compares each copy with its source:
// references, field values, transforms, active flags, hooks and child lists. TestCloneLinker holds
// references of several shapes, into its own tree, to itself and out of it, while TestCloneTag is
// a plain target with one value. MakeTemplate in the fixture wires them together, and the tests
// follow the same references from the copy. Linkers write their Awake to one static list, which
// the fixture empties before each test. A tree made without a scene goes into the fixture's
// `templates`, which destroys it at the end unless a scene has adopted it.
class TestCloneTag : public engine::Component {
public:
    ENGINE_COMPONENT(TestCloneTag)
    int value = 0;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("value", &TestCloneTag::value);
    }
};

// A plain struct rather than a component, so remapping is also tried one level down and inside a
// vector.
struct TestCloneLinks {
    engine::Ref<engine::Node> node;
    std::vector<engine::Ref<TestCloneTag>> tags;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("node", &TestCloneLinks::node);
        f.Field("tags", &TestCloneLinks::tags);
    }
};

// Each reference has one expected outcome in a copy: `node`, `object`, `tag` and `links.node` move
// to the copied child, `self` moves to the copied linker, and `outside` keeps its original target.
// `links.tags` mixes both outcomes in one list.
class TestCloneLinker : public engine::Component {
public:
    ENGINE_COMPONENT(TestCloneLinker)
    engine::Ref<engine::Node> node;
    engine::Ref<engine::Object> object;
    engine::Ref<TestCloneTag> tag;
    engine::Ref<TestCloneTag> outside;
    engine::Ref<TestCloneLinker> self;
    TestCloneLinks links;
    int authored = 0;
    int runtime = 0;
    static std::vector<std::string>& Awakes()
    {
        // One list shared by every linker, living until the program ends, so names from an earlier
        // test stay in it until someone clears it.
        static std::vector<std::string> names;
        return names;
    }

    // A copy keeps its source's name, so it is recorded as "Tmpl" too; the tests tell the two
    // apart by when the entry appears.
    void Awake() override { Awakes().push_back(GetName()); }
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("node", &TestCloneLinker::node);
        f.Field("object", &TestCloneLinker::object);
        f.Field("tag", &TestCloneLinker::tag);
        f.Field("outside", &TestCloneLinker::outside);
        f.Field("self", &TestCloneLinker::self);
        f.Field("links", &TestCloneLinker::links);
        f.Field("authored", &TestCloneLinker::authored);
        // The only field marked NotAuthored: the template sets 7 and the copy is expected to hold
        // 0 from the member initialiser, whereas `authored` arrives as 3.
        f.Field("runtime", &TestCloneLinker::runtime, engine::NotAuthored);
    }
};

ENGINE_REGISTER_COMPONENT(TestCloneTag)
ENGINE_REGISTER_COMPONENT(TestCloneLinker)

namespace {

class InstantiateTest : public EngineTest {
protected:
    InstantiateTest() { awakes.clear(); }
    // Runs before the base fixture's destructor, so the application still exists while the
    // templates are destroyed. Empty references are skipped.
    ~InstantiateTest() override
    {
        for (auto& t : templates)
            if (t) engine::DestroyImmediate(t.Get());
    }
    /// Tmpl (linker) → Child (tag 5), with references into Child, to itself and to `outside`.
    TestCloneLinker* MakeTemplate(TestCloneTag* outside)
    {
        engine::Object* root = engine::Object::Create("Tmpl", nullptr);
        // Stored at once, so the tree is still destroyed when an ASSERT ends the test early. The
        // child needs no entry of its own, being part of the root's tree.
        templates.emplace_back(root);
        engine::Object* child = engine::Object::Create("Child", nullptr, &root->GetNode());
        auto* tag = child->AddComponent<TestCloneTag>();
        tag->value = 5;
        auto* linker = root->AddComponent<TestCloneLinker>();
        linker->node = &child->GetNode();
        linker->object = child;
        linker->tag = tag;
        // `outside` may be null; `links.tags` then still has two entries, the second one empty.
        linker->outside = outside;
        linker->self = linker;
        linker->links.node = &child->GetNode();
        linker->links.tags = {tag, outside};
        // Both numbers differ from the default 0, so a copied value cannot be mistaken for an
        // untouched one.
        linker->authored = 3;
        linker->runtime = 7;
        root->GetNode().SetLocalPosition({1, 2, 3});
        child->GetNode().SetLocalPosition({0, 1, 0});
        child->GetNode().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
        // A matrix does not tell which axis was mirrored, so a copy whose scale was worked out
        // from one could come back with other signs.
        child->GetNode().SetLocalScale({2, 2, -1});
        return linker;
    }

    std::vector<engine::Ref<engine::Object>> templates;
    std::vector<std::string>& awakes = TestCloneLinker::Awakes();
};

// Compares exactly, without a tolerance: local values have to be carried over as they are, not
// recomputed.
void ExpectSameLocal(const engine::Node& a, const engine::Node& b)
{
    EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
    EXPECT_EQ(a.LocalRotation(), b.LocalRotation());
    EXPECT_EQ(a.LocalScale(), b.LocalScale());
}

TEST_F(InstantiateTest, ACopyOfATemplatePointsAtItsOwnPartsAndKeepsOutsideReferences)
{
    auto* outside = scene.CreateObject("Outside")->AddComponent<TestCloneTag>();
    TestCloneLinker* src = MakeTemplate(outside);
    EXPECT_TRUE(awakes.empty());  // templates run no hooks

    engine::Object* copy = engine::Instantiate(&src->GetObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), &scene);
    // One entry only: the copy's linker woke during Instantiate itself, with no frame stepped.
    EXPECT_EQ(awakes, std::vector<std::string>{"Tmpl"});
    auto* c = copy->GetComponent<TestCloneLinker>();
    engine::Node* child = copy->GetNode().Find("Child");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(child, nullptr);
    auto* childTag = child->GetObject().GetComponent<TestCloneTag>();
    EXPECT_EQ(childTag->value, 5);

    EXPECT_EQ(c->node.Get(), child);
    EXPECT_EQ(c->object.Get(), &child->GetObject());
    EXPECT_EQ(c->tag.Get(), childTag);
    EXPECT_EQ(c->self.Get(), c);
    EXPECT_EQ(c->outside.Get(), outside);
    EXPECT_EQ(c->links.node.Get(), child);
    ASSERT_EQ(c->links.tags.size(), 2u);
    EXPECT_EQ(c->links.tags[0].Get(), childTag);
    EXPECT_EQ(c->links.tags[1].Get(), outside);
    EXPECT_EQ(c->authored, 3);
    EXPECT_EQ(c->runtime, 0);  // run-time state starts at its default
    // The template still points at its own child.
    EXPECT_EQ(src->node.Get(), src->GetNode().Find("Child"));

    ExpectSameLocal(copy->GetNode(), src->GetNode());
    ExpectSameLocal(*child, *src->GetNode().Find("Child"));
}

TEST_F(InstantiateTest, ACopyOfALiveObjectGoesUnderTheGivenParentWithItsLocalValues)
{
    engine::Object* holder = scene.CreateObject("Holder");
    // Tells local values from a kept world pose: at (1, 2, 3) in the world, the copy would need
    // the local position (-3, 2/3, 1) under this holder instead of (1, 2, 3).
    holder->GetNode().SetLocalPosition({10, 0, 0});
    holder->GetNode().SetLocalScale({3, 3, 3});
    engine::Object* outsideParent = scene.CreateObject("Section");
    TestCloneLinker* src = MakeTemplate(nullptr);
    scene.Adopt(&src->GetObject(), &outsideParent->GetNode());
    // Without this the fixture's destructor would destroy a tree that the scene now holds.
    templates.clear();  // now a live object of the scene
    // The target sits on the source's own parent, which shows that an ancestor counts as outside
    // the copied hierarchy.
    src->outside = outsideParent->AddComponent<TestCloneTag>();
    // Drops whatever adoption recorded, so the check at the end sees the copy's Awake alone.
    awakes.clear();

    // Given a component, Instantiate copies its whole object and answers the matching component of
    // the copy.
    auto* copy = engine::Instantiate(src, &holder->GetNode());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, src);
    EXPECT_EQ(copy->GetNode().Parent(), &holder->GetNode());
    EXPECT_EQ(copy->node.Get(), copy->GetNode().Find("Child"));
    EXPECT_EQ(copy->outside.Get(), src->outside.Get());  // outside the copied hierarchy: kept
    ExpectSameLocal(copy->GetNode(), src->GetNode());
    EXPECT_EQ(awakes, std::vector<std::string>{"Tmpl"});
}

TEST_F(InstantiateTest, AnInactivePartOfTheCopyWakesOnlyWhenActivated)
{
    engine::Object* root = engine::Object::Create("Root", nullptr);
    templates.emplace_back(root);
    engine::Object* child = engine::Object::Create("Off", nullptr, &root->GetNode());
    // Two ways of being off are set up: this child is inactive as an object, while the root stays
    // active with its recorder disabled.
    child->SetActive(false);
    child->AddComponent<TestRecorder>();
    root->AddComponent<TestRecorder>()->SetEnabled(false);

    engine::Object* copy = engine::Instantiate(root);
    // The disabled component wakes but is not enabled; the inactive child does nothing.
    EXPECT_EQ(Take(), Events{"Awake Root"});
    engine::Object& offCopy = copy->GetNode().Find("Off")->GetObject();
    EXPECT_FALSE(offCopy.ActiveSelf());
    EXPECT_FALSE(copy->GetComponent<TestRecorder>()->Enabled());
    // A whole frame passes to show that neither recorder gets a Start or an Update.
    Step();
    EXPECT_EQ(Take(), Events{});
    offCopy.SetActive(true);
    // Both hooks run inside SetActive, before any further frame.
    EXPECT_EQ(Take(), (Events{"Awake Off", "OnEnable Off"}));
}

TEST_F(InstantiateTest, AnInactiveCopyRunsNoAwakeUntilActivated)
{
    TestCloneLinker* src = MakeTemplate(nullptr);
    // The flag is set on the template and travels to the copy, which is why nothing wakes there.
    src->GetObject().SetActive(false);
    engine::Object* copy = engine::Instantiate(&src->GetObject());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(awakes.empty());
    Step();
    EXPECT_TRUE(awakes.empty());
    copy->SetActive(true);
    EXPECT_EQ(awakes, std::vector<std::string>{"Tmpl"});
}

/// Every field of a type's list as JSON text.
std::string FieldsText(const engine::TypeInfo& type, const void* owner)
{
    engine::WriteContext wc;
    std::string text;
    for (const auto& f : type.fields) {
        engine::Json j;
        // `owner` is untyped, so it must point at an object of exactly the type that `type`
        // describes. A TestCloneTag holding 5 gives "value=5;".
        f->Write(owner, j, wc);
        text += f->Name() + "=" + j.dump() + ";";
    }
    return text;
}

TEST_F(InstantiateTest, ACopyCarriesEveryFieldOfItsObjectsAndNodes)
{
    engine::Object* root = engine::Object::Create("Crate", nullptr);
    templates.emplace_back(root);
    root->SetLayer(7);
    root->GetNode().SetLocalPosition({1, 2, 3});
    root->GetNode().SetLocalRotation(glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 1, 0))));
    root->GetNode().SetLocalScale({-1, 2, 0.5f});
    engine::Object* lid = engine::Object::Create("Lid", nullptr, &root->GetNode());
    lid->SetActive(false);
    lid->SetLayer(31);
    lid->GetNode().SetLocalPosition({0, -1, 0});
    lid->GetNode().SetLocalScale({1, -1, -1});

    engine::Object* copy = engine::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    engine::Node* lidNode = copy->GetNode().Find("Lid");
    ASSERT_NE(lidNode, nullptr);
    engine::Object& lidCopy = lidNode->GetObject();
    EXPECT_EQ(copy->GetName(), "Crate");
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetLayer(), 7);
    EXPECT_FALSE(lidCopy.ActiveSelf());
    EXPECT_FALSE(lidCopy.ActiveInHierarchy());
    EXPECT_EQ(lidCopy.GetLayer(), 31);
    ExpectSameLocal(copy->GetNode(), root->GetNode());
    ExpectSameLocal(*lidNode, lid->GetNode());
    // Mirrored twice over: the copy's world is the template's, bit for bit.
    EXPECT_EQ(lidNode->LocalToWorldMatrix(), lid->GetNode().LocalToWorldMatrix());
    EXPECT_EQ(lidNode->LossyScale(), lid->GetNode().LossyScale());
    // Whatever else the lists carry is carried too.
    const engine::TypeInfo& objectType = engine::TypeOf<engine::Object>();
    const engine::TypeInfo& nodeType = engine::TypeOf<engine::Node>();
    // Comparing the text of whole field lists also covers a field added to them later, without a
    // change to this test.
    EXPECT_EQ(FieldsText(objectType, &lidCopy), FieldsText(objectType, lid));
    EXPECT_EQ(FieldsText(nodeType, lidNode), FieldsText(nodeType, &lid->GetNode()));
    EXPECT_EQ(FieldsText(objectType, copy), FieldsText(objectType, root));
    EXPECT_EQ(FieldsText(nodeType, &copy->GetNode()), FieldsText(nodeType, &root->GetNode()));
}

TEST_F(InstantiateTest, AComponentCopyAnswersTheCopysCounterpart)
{
    TestCloneLinker* src = MakeTemplate(nullptr);
    // This tag sits on the template's child, so the copy starts in the middle of the tree.
    auto* tag = src->tag.Get();
    TestCloneTag* copyTag = engine::Instantiate(tag);
    ASSERT_NE(copyTag, nullptr);
    EXPECT_NE(copyTag, tag);
    EXPECT_EQ(copyTag->GetName(), "Child");
    // The whole object of the component is copied, not its root.
    EXPECT_EQ(copyTag->GetNode().Parent(), nullptr);
    EXPECT_EQ(copyTag->value, 5);
}

TEST_F(InstantiateTest, ADetachedCopyStaysOutsideAnySceneAndRunsNoHooks)
{
    TestCloneLinker* src = MakeTemplate(nullptr);
    engine::Object* copy = engine::InstantiateDetached(&src->GetObject());
    // No scene owns a detached copy, so the fixture has to destroy it like a template.
    templates.emplace_back(copy);
    EXPECT_EQ(copy->GetScene(), nullptr);
    EXPECT_FALSE(copy->ActiveInHierarchy());
    EXPECT_TRUE(awakes.empty());
    EXPECT_EQ(copy->GetComponent<TestCloneLinker>()->node.Get(), copy->GetNode().Find("Child"));
    // A null source answers null. The cast gives the argument a pointer type, which a bare nullptr
    // lacks.
    EXPECT_EQ(engine::Instantiate(static_cast<engine::Object*>(nullptr)), nullptr);
}

// A copy's child lists are sized from its source at once: they hold the live
// children only (one being destroyed is not copied) and keep the room every adopted
// node with children gets, so effects hung under a copy in play do not move them.
TEST_F(InstantiateTest, ACopysChildListsHoldItsLiveChildrenWithRoomForMore)
{
    engine::Object* src = scene.CreateObject("Src");
    engine::Object* body = scene.CreateObject("Body", &src->GetNode());
    for (const char* name : {"A", "B", "C"}) scene.CreateObject(name, &body->GetNode());
    // Destroy only marks B until the end of the frame, so the source still lists three children
    // when it is copied and the copy must pick out two.
    engine::Destroy(&body->GetNode().Find("B")->GetObject());
    engine::Object* copy = engine::Instantiate(src);
    engine::Node* copyBody = copy->GetNode().Find("Body");
    ASSERT_NE(copyBody, nullptr);
    ASSERT_EQ(copyBody->ChildCount(), 2u);
    EXPECT_EQ(copyBody->GetChild(0)->GetObject().GetName(), "A");
    EXPECT_EQ(copyBody->GetChild(1)->GetObject().GetName(), "C");
    for (engine::Node* n : {&copy->GetNode(), copyBody}) {
        // The address of the list's storage: growing past its capacity would move it, and the
        // comparison after the loop would fail.
        const engine::Node* const* before = n->Children().data();
        const size_t had = n->ChildCount();
        // Fills the promised room exactly; one child more may move the list.
        for (size_t i = 0; i < engine::Scene::kChildHeadroom; ++i) scene.CreateObject("Fx", n);
        EXPECT_EQ(n->Children().data(), before) << n->GetObject().GetName();
        EXPECT_EQ(n->ChildCount(), had + engine::Scene::kChildHeadroom);
    }
    Step();  // the destroyed child goes; the source keeps its other two
    EXPECT_EQ(body->GetNode().ChildCount(), 2u);
}

}  // namespace
}  // namespace engine_test
