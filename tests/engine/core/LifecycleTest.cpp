// Hook order: creation, a frame's passes, parents before children, enabling and
// activation, and which components are entered in which hook lists.
#include "HookFixture.h"

namespace engine_test {
namespace {

using engine::HookList;

// GoogleTest builds a new fixture for each TEST_F, and the expectations depend on it: tests count
// frames from 1, so FrameCount is 3 after Run(3).
class LifecycleTest : public EngineTest {};

// Started from A's Start in frame 1, this runs to its first wait and records nothing there. Frame
// 2 resumes it after the Updates, and the second wait resumes it after LateUpdate of that same
// frame. It holds a bare pointer to the recorder, which must outlive the routine.
engine::Routine NoteRoutinePasses(TestRecorder* self)
{
    co_await engine::NextFrame{};
    self->Note("Routine");
    co_await engine::EndOfFrame{};
    self->Note("EndOfFrame");
}

TEST_F(LifecycleTest, CreationRunsAwakeAndOnEnableAtOnceThenStartBeforeTheFirstUpdate)
{
    Recorder("A");
    EXPECT_EQ(Take(), (Events{"Awake A", "OnEnable A"}));
    // Frame 1 is 1/60 s: less than one fixed step of 0.02 s has accumulated.
    EXPECT_EQ(Frame(), (Events{"Start A", "Update A", "LateUpdate A"}));
    // At the same frame length, 2/60 s is 0.033 s by frame 2, so one fixed step of 0.02 s is due
    // and 0.013 s is carried over.
    EXPECT_EQ(Frame(), (Events{"FixedUpdate A", "Update A", "LateUpdate A"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsPassesInOrder)
{
    TestRecorder* a = Recorder("A");
    engine::Ref<engine::Object> b;
    int frame = 0;
    // A hook is recorded before this callback runs, so events caused here follow the hook that
    // caused them. The variable frame selects the step of the script and must be set before the
    // Frame call it governs.
    a->onHook = [&](std::string_view hook) {
        if (hook == "Start") a->StartRoutine(NoteRoutinePasses(a));
        if (hook == "Update" && frame == 1) b = &Recorder("B")->GetObject();
        if (hook == "LateUpdate" && frame == 2) engine::Destroy(b.Get());
    };
    // Drops Awake A and OnEnable A, so that the next list holds frame 1 alone.
    Take();
    frame = 1;
    // B is made during A's Update: it wakes at once and starts next frame.
    EXPECT_EQ(Frame(), (Events{"Start A", "Update A", "Awake B", "OnEnable B", "LateUpdate A"}));
    // The fixed step comes before the Starts, so B, not yet started, gets no FixedUpdate in this
    // frame although A does.
    frame = 2;
    // A destroys B in LateUpdate: B's LateUpdate is skipped, its teardown ends the frame.
    EXPECT_EQ(Frame(), (Events{"FixedUpdate A", "Start B", "Update A", "Update B", "Routine A", "LateUpdate A",
                               "EndOfFrame A", "OnDisable B", "OnDestroy B"}));
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, ParentsRunBeforeChildrenInEveryPass)
{
    // Built outside the scene, then adopted: the whole tree activates at once.
    engine::Object* p = engine::Object::Create("P", nullptr);
    engine::Object* c = engine::Object::Create("C", nullptr, &p->GetNode());
    engine::Object* g = engine::Object::Create("G", nullptr, &c->GetNode());
    // Adding from grandchild to parent is the reverse of the order expected below, so
    // parents-first cannot come from the order of adding.
    for (engine::Object* o : {g, c, p}) o->AddComponent<TestRecorder>();
    EXPECT_EQ(Take(), Events{});  // templates run no hooks
    scene.Adopt(p);
    // The walk is depth first: an object gets both Awake and OnEnable before its child gets
    // either.
    EXPECT_EQ(Take(), (Events{"Awake P", "OnEnable P", "Awake C", "OnEnable C", "Awake G", "OnEnable G"}));
    EXPECT_EQ(Frame(), (Events{"Start P", "Start C", "Start G", "Update P", "Update C", "Update G", "LateUpdate P",
                               "LateUpdate C", "LateUpdate G"}));

    p->SetActive(false);
    EXPECT_EQ(Take(), (Events{"OnDisable P", "OnDisable C", "OnDisable G"}));
    EXPECT_EQ(Frame(), Events{});
    p->SetActive(true);  // no second Awake, no second Start
    EXPECT_EQ(Take(), (Events{"OnEnable P", "OnEnable C", "OnEnable G"}));
    EXPECT_EQ(Without(Frame(), "FixedUpdate"),
              (Events{"Update P", "Update C", "Update G", "LateUpdate P", "LateUpdate C", "LateUpdate G"}));

    engine::Destroy(p);
    EXPECT_EQ(Take(), Events{});  // deferred to the end of the frame
    // Destroyed objects are out of the passes as soon as Destroy is called: the frame shows only
    // their teardown. That goes object by object, with P's OnDestroy before C's OnDisable.
    EXPECT_EQ(Frame(),
              (Events{"OnDisable P", "OnDestroy P", "OnDisable C", "OnDestroy C", "OnDisable G", "OnDestroy G"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsHooksAndEnablingResumesWithoutStartingAgain)
{
    TestRecorder* a = Recorder("A");
    Step();
    Take();
    a->SetEnabled(false);
    EXPECT_EQ(Take(), Events{"OnDisable A"});
    EXPECT_FALSE(a->IsActiveAndEnabled());
    EXPECT_EQ(Frame(), Events{});
    a->SetEnabled(false);  // no change, no hook
    a->SetEnabled(true);
    // This list also covers the repeated disabling above: a second OnDisable would show up here.
    EXPECT_EQ(Take(), Events{"OnEnable A"});
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A"}));
}

TEST_F(LifecycleTest, AComponentDisabledBeforeItsFirstFrameStartsWhenEnabled)
{
    TestRecorder* a = Recorder("A");
    // Start is still pending at this point. Disabling holds it back without losing it, and it runs
    // in the first frame after OnEnable.
    a->SetEnabled(false);
    Take();
    EXPECT_EQ(Frame(), Events{});
    a->SetEnabled(true);
    EXPECT_EQ(Take(), Events{"OnEnable A"});
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Start A", "Update A", "LateUpdate A"}));
}

TEST_F(LifecycleTest, AnObjectBuiltInactiveWakesOnlyWhenFirstActivated)
{
    TestRecorder* p = Recorder("P");
    engine::Object* c = scene.CreateObject("C", &p->GetNode());
    // This must come before AddComponent: on an active object in the scene the recorder would wake
    // as it is added, as P's did.
    c->SetActive(false);
    auto* rc = c->AddComponent<TestRecorder>();
    EXPECT_EQ(Take(), (Events{"Awake P", "OnEnable P"}));
    EXPECT_FALSE(c->ActiveInHierarchy());
    EXPECT_FALSE(rc->IsActiveAndEnabled());
    Step(2);
    EXPECT_EQ(Take("FixedUpdate"), (Events{"Start P", "Update P", "LateUpdate P", "Update P", "LateUpdate P"}));

    c->SetActive(true);
    EXPECT_EQ(Take(), (Events{"Awake C", "OnEnable C"}));
    // The Starts finish before the first Update, so C's Start precedes even its parent's Update.
    // Parents come first only within one pass.
    EXPECT_EQ(Without(Frame(), "FixedUpdate"),
              (Events{"Start C", "Update P", "Update C", "LateUpdate P", "LateUpdate C"}));
}

TEST_F(LifecycleTest, ActivationHooksMayActivateMoreObjects)
{
    // A chain of inactive objects, each with a child; each OnEnable activates the next
    // link, so activations nest a dozen deep.
    constexpr int kLinks = 12;
    std::vector<engine::Object*> links;
    for (int i = 0; i < kLinks; ++i) {
        engine::Object* o = scene.CreateObject("O" + std::to_string(i));
        o->SetActive(false);
        o->AddComponent<TestRecorder>();
        // The child is itself active but its parent is not, so adding the recorder wakes nothing
        // yet.
        scene.CreateObject("C" + std::to_string(i), &o->GetNode())->AddComponent<TestRecorder>();
        links.push_back(o);
    }
    // The last link has no successor and gets no callback, which ends the chain. The pointer next
    // is captured by value because the loop variable is gone when the hook runs.
    for (int i = 0; i + 1 < kLinks; ++i) {
        engine::Object* next = links[i + 1];
        links[i]->GetComponent<TestRecorder>()->onHook = [next](std::string_view hook) {
            if (hook == "OnEnable") next->SetActive(true);
        };
    }
    links[0]->SetActive(true);
    // Children are reached after their parent's OnEnable returns, so the chain runs to its last
    // link first and the children wake as the calls unwind. With two links the order would be O0,
    // O1, C1, C0, each with Awake and then OnEnable.
    Events want;
    for (int i = 0; i < kLinks; ++i)
        want.insert(want.end(), {"Awake O" + std::to_string(i), "OnEnable O" + std::to_string(i)});
    for (int i = kLinks - 1; i >= 0; --i)
        want.insert(want.end(), {"Awake C" + std::to_string(i), "OnEnable C" + std::to_string(i)});
    EXPECT_EQ(Take(), want);
    for (engine::Object* o : links) EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST_F(LifecycleTest, AnObjectUnderAnInactiveParentWakesWhenTheParentIsActivated)
{
    engine::Object* p = scene.CreateObject("P");
    p->SetActive(false);
    engine::Object* c = scene.CreateObject("C", &p->GetNode());
    c->AddComponent<TestRecorder>();
    // An object's own flag is untouched by its parent's; only the state in the hierarchy combines
    // the two, and that one decides whether hooks run.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    Step();
    EXPECT_EQ(Take(), Events{});
    p->SetActive(true);
    EXPECT_EQ(Take(), (Events{"Awake C", "OnEnable C"}));
}

TEST_F(LifecycleTest, ReparentingChangesActivationAndMovesTemplatesIntoTheScene)
{
    engine::Object* off = scene.CreateObject("Off");
    off->SetActive(false);
    TestRecorder* a = Recorder("A");
    Take();
    // Moving under an inactive parent disables the component but does not destroy it, so moving
    // back brings OnEnable without a second Awake.
    a->GetNode().SetParent(&off->GetNode());
    EXPECT_EQ(Take(), Events{"OnDisable A"});
    a->GetNode().SetParent(nullptr);
    EXPECT_EQ(Take(), Events{"OnEnable A"});
    // A null parent makes A a root of the scene beside Off. It does not make A a template, which
    // belongs to no scene.
    EXPECT_EQ(scene.Roots().size(), 2u);

    // A template put under a live object joins the scene and wakes.
    engine::Object* t = engine::Object::Create("T", nullptr);
    t->AddComponent<TestRecorder>();
    t->GetNode().SetParent(&a->GetNode(), false);
    EXPECT_EQ(t->GetScene(), &scene);
    EXPECT_EQ(Take(), (Events{"Awake T", "OnEnable T"}));
    EXPECT_EQ(scene.ObjectCount(), 3u);
}

TEST_F(LifecycleTest, AComponentNeverActiveGetsNoDestroyHooks)
{
    engine::Object* o = scene.CreateObject("Never");
    o->SetActive(false);
    o->AddComponent<TestRecorder>();
    // Awake never ran, so OnDisable and OnDestroy have nothing to undo and are skipped. The object
    // itself is still removed.
    engine::Destroy(o);
    Step();
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, AComponentIsInTheListsOfTheHooksItOverridesOnly)
{
    scene.CreateObject("U")->AddComponent<TestUpdateOnly>();
    for (HookList l : {HookList::Update, HookList::FixedUpdate, HookList::LateUpdate, HookList::Pause, HookList::Focus,
                       HookList::Quit})
        EXPECT_EQ(scene.ListSize(l), 0u) << static_cast<int>(l);  // enters the frame lists at its Start
    // U overrides neither of these hooks, so both notifications must pass it by and leave only
    // Updates in the log.
    app.NotifyPause(true);
    app.NotifyFocus(false);
    Step(3);
    EXPECT_EQ(Take(), (Events{"Update U", "Update U", "Update U"}));
    EXPECT_EQ(scene.ListSize(HookList::Update), 1u);
    for (HookList l : {HookList::FixedUpdate, HookList::LateUpdate, HookList::Pause, HookList::Focus, HookList::Quit})
        EXPECT_EQ(scene.ListSize(l), 0u) << static_cast<int>(l);

    TestRecorder* r = Recorder("R");
    Step();
    for (HookList l : {HookList::FixedUpdate, HookList::LateUpdate, HookList::Pause, HookList::Focus, HookList::Quit})
        EXPECT_EQ(scene.ListSize(l), 1u) << static_cast<int>(l);
    EXPECT_EQ(scene.ListSize(HookList::Update), 2u);

    // Leaving the lists shows at once, not only after the next pass.
    r->SetEnabled(false);
    EXPECT_EQ(scene.ListSize(HookList::Update), 1u);
    EXPECT_EQ(scene.ListSize(HookList::Quit), 0u);
    r->SetEnabled(true);
    // The recorder is enabled again first, so that Destroy acts on a live component. Its OnDestroy
    // waits for the end of a frame, but the list sizes drop at the call, leaving U alone in
    // Update.
    engine::Destroy(&r->GetObject());
    EXPECT_EQ(scene.ListSize(HookList::Update), 1u);
    EXPECT_EQ(scene.ListSize(HookList::LateUpdate), 0u);
}

TEST_F(LifecycleTest, PlatformNotificationsReachComponentsFirstInTheNextFrame)
{
    Recorder("A");
    Step();
    Take();
    app.NotifyFocus(false);
    app.NotifyPause(true);
    // The Notify calls only queue. The next frame delivers them in call order, ahead of its
    // FixedUpdate.
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(Frame(), (Events{"Focus(False) A", "Pause(True) A", "FixedUpdate A", "Update A", "LateUpdate A"}));
    // A pause and its resume within one frame both arrive, in order.
    app.NotifyPause(false);
    app.NotifyFocus(true);
    app.NotifyPause(true);
    app.NotifyPause(false);
    EXPECT_EQ(Frame(), (Events{"Pause(False) A", "Focus(True) A", "Pause(True) A", "Pause(False) A", "FixedUpdate A",
                               "Update A", "LateUpdate A"}));
    app.Quit();
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(Take(), Events{"Quit A"});  // Run stops before another frame; quit is sent once
}

TEST_F(LifecycleTest, OnApplicationQuitRunsOnceWhenRunEndsAfterItsFrames)
{
    Recorder("A");
    // Quit is not called here: reaching the frame limit ends Run with code 0 and still sends the
    // quit hook, after the third LateUpdate.
    EXPECT_EQ(app.Run(3), 0);
    EXPECT_EQ(Take("FixedUpdate"), (Events{"Awake A", "OnEnable A", "Start A", "Update A", "LateUpdate A", "Update A",
                                           "LateUpdate A", "Update A", "LateUpdate A", "Quit A"}));
    EXPECT_EQ(engine::Time::FrameCount(), 3);
}

// The browser's loop: one RunFrame per animation frame, then Finish.
TEST_F(LifecycleTest, RunFrameRunsFramesOneAtATimeAndFinishSendsQuitOnce)
{
    Recorder("A");
    EXPECT_TRUE(app.RunFrame());
    EXPECT_TRUE(app.RunFrame());
    EXPECT_EQ(engine::Time::FrameCount(), 2);
    app.Quit(3);
    EXPECT_FALSE(app.RunFrame());  // no frame once quit
    EXPECT_EQ(engine::Time::FrameCount(), 2);
    // Finish returns the code given to Quit. The second call returns it again but sends nothing
    // more, as the single "Quit A" below shows.
    EXPECT_EQ(app.Finish(), 3);
    EXPECT_EQ(app.Finish(), 3);
    EXPECT_EQ(Take("FixedUpdate"), (Events{"Awake A", "OnEnable A", "Start A", "Update A", "LateUpdate A", "Update A",
                                           "LateUpdate A", "Quit A"}));
}

// A page hidden gets no frames: its pause is delivered at once.
TEST_F(LifecycleTest, DeliverNotificationsSendsThePendingOnesAtOnce)
{
    Recorder("A");
    Step();
    Take();
    app.NotifyPause(true);
    app.DeliverNotifications();
    EXPECT_EQ(Take(), Events{"Pause(True) A"});
    EXPECT_EQ(Frame(), (Events{"FixedUpdate A", "Update A", "LateUpdate A"}));  // not again
}

}  // namespace
}  // namespace engine_test
