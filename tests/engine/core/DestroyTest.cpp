// Destruction: deferred to the end of the frame, skipped passes, hierarchy orders,
// repeated calls, and weak references that go stale (also when their slot is reused).
#include "HookFixture.h"

namespace engine_test {
namespace {

class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, DestroyedDuringUpdateIsSkippedAndReadsAsNoneAtOnce)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    engine::Ref<TestRecorder> refB = b;
    engine::Ref<engine::Object> refBObject = &b->GetObject();
    // The raw pointer is kept because both references turn empty as soon as Destroy is called,
    // while the object itself can still be asked about its state until the frame ends.
    engine::Object* bObject = &b->GetObject();
    Step();
    bool seenNone = false;
    a->onHook = [&](std::string_view hook) {
        // The second test on this line matters in the later frame: B is gone by then, and the
        // empty reference keeps the hook from touching bObject again.
        if (hook != "Update" || !refBObject) return;
        engine::Destroy(refBObject.Get());
        seenNone = !refB && !refBObject && !engine::IsAlive(bObject) && bObject->IsDestroying() &&
                   bObject->GetComponent<TestRecorder>() == nullptr && scene.Find("B") == nullptr;
    };
    // B gets neither Update nor LateUpdate after A destroys it, and its teardown hooks wait until
    // the passes of the living objects are over.
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A", "OnDisable B", "OnDestroy B"}));
    EXPECT_TRUE(seenNone);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A"}));
}

TEST_F(DestroyTest, DestroyedBeforeItsStartNeverStarts)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    a->onHook = [&](std::string_view hook) {
        if (hook == "Start") engine::Destroy(&b->GetObject());
    };
    // Drops what creation logged. No Step is taken first, because that would run both Start hooks
    // before A could destroy B.
    Take();
    // B never starts, yet it still receives OnDisable and OnDestroy.
    EXPECT_EQ(Frame(), (Events{"Start A", "Update A", "LateUpdate A", "OnDisable B", "OnDestroy B"}));
}

TEST_F(DestroyTest, DeactivatedDuringUpdateIsSkippedAndDisabledAtOnce)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    Step();
    a->onHook = [&](std::string_view hook) {
        if (hook == "Update") b->GetObject().SetActive(false);
    };
    // Unlike Destroy, SetActive runs OnDisable inside the call, so it appears between A's two
    // hooks and no OnDestroy follows.
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "OnDisable B", "LateUpdate A"}));
}

TEST_F(DestroyTest, HierarchyTearsDownOnceWhateverTheOrderOfCalls)
{
    struct Case {
        const char* name;
        std::vector<const char*> calls;  // "P" or "C", in order
    };
    const Case cases[] = {
        {"parent then child", {"P", "C"}},
        {"child then parent", {"C", "P"}},
        {"parent twice", {"P", "P"}},
        {"child twice, then parent", {"C", "C", "P"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TestRecorder* p = Recorder("P");
        TestRecorder* c = Recorder("C", &p->GetNode());
        Step();
        Take();
        // Destroy only marks the objects, so p and c stay valid for the repeated calls and nothing
        // is logged until the frame runs.
        for (const char* who : tc.calls) engine::Destroy(&(who[0] == 'P' ? p : c)->GetObject());
        EXPECT_EQ(Take(), Events{});
        // The parent is torn down before the child even when the child was destroyed first, and
        // each hook runs once however often Destroy was called.
        EXPECT_EQ(Frame(), (Events{"OnDisable P", "OnDestroy P", "OnDisable C", "OnDestroy C"}));
        EXPECT_EQ(scene.ObjectCount(), 0u);
        EXPECT_TRUE(scene.Roots().empty());
    }
}

TEST_F(DestroyTest, DestroyingAChildLeavesTheParentAndItsChildList)
{
    TestRecorder* p = Recorder("P");
    TestRecorder* c = Recorder("C", &p->GetNode());
    Step();
    Take();
    engine::Destroy(&c->GetObject());
    // The lookup stops finding the child at once; the child count is checked only after the frame
    // has removed it.
    EXPECT_EQ(p->GetNode().Find("C"), nullptr);
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update P", "LateUpdate P", "OnDisable C", "OnDestroy C"}));
    EXPECT_EQ(p->GetNode().ChildCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsObject)
{
    TestRecorder* a = Recorder("A");
    Step();
    Take();
    engine::Object& o = a->GetObject();
    engine::Ref<TestRecorder> ref = a;
    engine::Destroy(a);
    engine::Destroy(a);  // twice: no second teardown
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<TestRecorder>(), nullptr);
    EXPECT_EQ(Frame(), (Events{"OnDisable A", "OnDestroy A"}));
    EXPECT_TRUE(o.IsAlive());
    EXPECT_EQ(o.Components().size(), 1u);  // the node

    // The node is refused with a logged error and stays alive, because an object cannot exist
    // without it.
    engine::Destroy(&o.GetNode());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"A node cannot be destroyed; destroy its object instead"});
    EXPECT_TRUE(o.GetNode().IsAlive());
}

TEST_F(DestroyTest, StaleRefStaysNoneAfterItsSlotIsReused)
{
    engine::Object* o = scene.CreateObject("Old");
    auto* rec = o->AddComponent<TestRecorder>();
    engine::Ref<engine::Object> ref = o;
    engine::Ref<TestRecorder> recRef = rec;
    // The handles are copied before the destruction because o and rec dangle once Step has freed
    // them.
    const engine::HandleTable::Handle old = o->GetHandle();
    const engine::HandleTable::Handle oldRec = rec->GetHandle();
    engine::Destroy(o);
    EXPECT_TRUE(ref.IsStale());
    EXPECT_EQ(ref.Get(), nullptr);
    Step();
    EXPECT_EQ(ref.Get(), nullptr);

    // New objects take the freed slots (and maybe the same memory).
    std::vector<engine::Object*> made;
    bool objectSlotReused = false, componentSlotReused = false;
    // Each round creates an object, its node and a recorder, and any of the three may take either
    // freed slot. The loop therefore compares all three handles with both old indices and stops
    // when both have been seen, or after 64 rounds.
    for (int i = 0; i < 64 && !(objectSlotReused && componentSlotReused); ++i) {
        engine::Object* n = scene.CreateObject("New");
        auto* r = n->AddComponent<TestRecorder>();
        made.push_back(n);
        for (const engine::EngineObject* e :
             {static_cast<const engine::EngineObject*>(n), static_cast<const engine::EngineObject*>(&n->GetNode()),
              static_cast<const engine::EngineObject*>(r)}) {
            objectSlotReused |= e->GetHandle().index == old.index;
            componentSlotReused |= e->GetHandle().index == oldRec.index;
        }
    }
    ASSERT_TRUE(objectSlotReused);
    ASSERT_TRUE(componentSlotReused);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(recRef.Get(), nullptr);
    // A stale reference equals null and no living object, so a matching slot index alone must
    // never make two references equal.
    EXPECT_FALSE(ref == engine::Ref<engine::Object>(made.front()));
    EXPECT_TRUE(ref == nullptr);
    for (engine::Object* n : made) EXPECT_TRUE(engine::Ref<engine::Object>(n));
}

TEST_F(DestroyTest, InstanceIdsAreNeverReused)
{
    engine::Object* a = scene.CreateObject("A");
    const int id = a->GetInstanceID();
    // Frees the object at once, so B may land in the same memory or slot; the id was copied
    // beforehand and must still be lower than B's.
    engine::DestroyImmediate(a);
    engine::Object* b = scene.CreateObject("B");
    EXPECT_GT(b->GetInstanceID(), id);
    EXPECT_NE(b->GetNode().GetInstanceID(), id);
}

TEST_F(DestroyTest, DestroyingATemplateOutsideAnySceneIsImmediate)
{
    // An object created with a null scene has no end of frame to wait for, so the reference is
    // checked without stepping.
    engine::Object* t = engine::Object::Create("T", nullptr);
    engine::Object::Create("Child", nullptr, &t->GetNode());
    engine::Ref<engine::Object> ref = t;
    engine::Destroy(t);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(DestroyTest, TeardownHooksMayDestroyMore)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    Step();
    a->onHook = [&](std::string_view hook) {
        // B is destroyed while the end-of-frame teardown is already running. It has had its Update
        // and LateUpdate, and the same teardown must pick it up instead of leaving it for the next
        // frame.
        if (hook == "OnDestroy") engine::Destroy(&b->GetObject());
    };
    engine::Destroy(&a->GetObject());
    EXPECT_EQ(Without(Frame(), "FixedUpdate"),
              (Events{"Update B", "LateUpdate B", "OnDisable A", "OnDestroy A", "OnDisable B", "OnDestroy B"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(DestroyTest, SceneTeardownRunsDisableAndDestroyHooks)
{
    {
        engine::Scene other("Other");
        TestRecorder* r = other.CreateObject("X")->AddComponent<TestRecorder>();
        other.CreateObject("Y", &r->GetNode())->AddComponent<TestRecorder>();
        // Clears the creation events as the last statement of the block, so that what is read
        // after it comes from the scene's destructor alone, with the parent's two hooks ahead of
        // the child's.
        Take();
    }
    EXPECT_EQ(Take(), (Events{"OnDisable X", "OnDestroy X", "OnDisable Y", "OnDestroy Y"}));
}

}  // namespace
}  // namespace engine_test
