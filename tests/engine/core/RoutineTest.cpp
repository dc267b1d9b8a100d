// Routines: when each kind of wait resumes, time scale 0, and stopping (with the
// frame freed) on deactivation and destruction.
#include "HookFixture.h"

namespace engine_test {
namespace {

class RoutineTest : public EngineTest {};

/// A routine parameter (copied into its frame) that sets a flag when the frame is
/// destroyed, whether or not the routine ever ran.
struct FrameGuard {
    explicit FrameGuard(bool* f) : freed(f) {}
    // Moving clears the source, so only the guard in the routine's frame reports. Otherwise the
    // argument moved into the frame would set the flag at its own end, right at the call.
    FrameGuard(FrameGuard&& o) noexcept : freed(o.freed) { o.freed = nullptr; }
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard()
    {
        if (freed) *freed = true;
    }
    // Not owned: it points at a bool of the test, which must outlive the frame. Null after a move.
    bool* freed;
};

// Starting it runs it at once up to the first wait, so "Begin" is noted inside StartRoutine. The
// waits follow one after another, the next asked for only when the last has resumed.
engine::Routine WaitGame(TestRecorder* self, float seconds, int times = 1)
{
    self->Note("Begin");
    for (int i = 0; i < times; ++i) {
        co_await engine::WaitForSeconds{seconds};
        self->Note("Resumed");
    }
}

engine::Routine WaitReal(TestRecorder* self, float seconds)
{
    co_await engine::WaitForSecondsRealtime{seconds};
    self->Note("Resumed");
}

engine::Routine WaitEndOfFrameTwice(TestRecorder* self)
{
    co_await engine::EndOfFrame{};
    self->Note("EndOfFrame");
    co_await engine::EndOfFrame{};
    self->Note("EndOfFrame");
}

engine::Routine Guarded(TestRecorder* self, [[maybe_unused]] FrameGuard guard)
{
    co_await engine::WaitForSeconds{0.1f};
    self->Note("Resumed");
}

// The first wait puts the stop into the scene's routine pass, while the routine itself is running.
// The body then goes on to its next co_await, so "AfterStop" is noted although the object is
// already stopped. This needs self to outlast Destroy until then.
engine::Routine DeactivateSelf(TestRecorder* self, [[maybe_unused]] FrameGuard guard, bool destroy)
{
    co_await engine::NextFrame{};
    if (destroy)
        engine::Destroy(&self->GetObject());
    else
        self->GetObject().SetActive(false);
    self->Note("AfterStop");
    co_await engine::NextFrame{};
    self->Note("Never");
}

// Waits a frame first, so that the exception comes up when the scene resumes the routine and not
// inside StartRoutine.
engine::Routine Throws(TestRecorder* self)
{
    co_await engine::NextFrame{};
    self->Note("BeforeThrow");
    throw std::runtime_error("routine failed");
}

// Gives the first exact match, or -1. Note adds the recorder's name, so callers look for "Resumed
// A", not "Resumed".
int IndexOf(const Events& events, const std::string& what)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == what) return static_cast<int>(i);
    return -1;
}

TEST_F(RoutineTest, AWaitOfZeroResumesInTheNextFrameNotTheSameOne)
{
    TestRecorder* a = Recorder("A");
    // Started from the Start hook, the routine begins in the middle of frame 1. Its three waits of
    // 0 then end in frames 2, 3 and 4, and frame 5 has no trace of it.
    a->onHook = [&](std::string_view hook) {
        if (hook == "Start") a->StartRoutine(WaitGame(a, 0.0f, 3));
    };
    Take();
    EXPECT_EQ(Frame(), (Events{"Start A", "Begin A", "Update A", "LateUpdate A"}));
    // Each wait of 0 asked in a routine pass resumes in the next frame's pass.
    for (int frame = 2; frame <= 4; ++frame)
        EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "Resumed A", "LateUpdate A"})) << frame;
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A"}));
    EXPECT_EQ(a->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AGameTimeWaitResumesAtTheFirstFrameWhoseClockReachedIt)
{
    auto* a = scene.CreateObject("A")->AddComponent<TestRecorder>();
    a->StartRoutine(WaitGame(a, 1.0f));
    EXPECT_EQ(a->RunningRoutineCount(), 1);
    int resumedAt = 0;
    // The bound leaves ten frames beyond the expected 60, so a late resume shows up as its frame
    // number and a missing one as 0.
    for (int frame = 1; frame <= 70 && resumedAt == 0; ++frame) {
        Step();
        if (IndexOf(Take(), "Resumed A") >= 0) {
            resumedAt = frame;
            EXPECT_GE(engine::Time::GameTime(), 1.0);
        }
    }
    EXPECT_EQ(resumedAt, 60);  // 60 frames of 1/60 s
}

TEST_F(RoutineTest, AtTimeScaleZeroGameWaitsStandStillAndRealTimeWaitsEnd)
{
    auto* a = scene.CreateObject("A")->AddComponent<TestRecorder>();
    auto* r = scene.CreateObject("R")->AddComponent<TestRecorder>();
    a->StartRoutine(WaitGame(a, 0.5f));
    r->StartRoutine(WaitReal(r, 0.5f));
    Take();
    engine::Time::SetTimeScale(0);
    int realAt = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        Step();
        Events e = Take("FixedUpdate");
        EXPECT_EQ(IndexOf(e, "Resumed A"), -1) << frame;
        // Real time reaches 0.5 s at frame 30 (30 / 60). A second resume would overwrite realAt
        // with a later frame and fail the check.
        if (IndexOf(e, "Resumed R") >= 0) realAt = frame;
    }
    EXPECT_EQ(engine::Time::GameTime(), 0.0);
    EXPECT_EQ(realAt, 30);
    EXPECT_EQ(a->RunningRoutineCount(), 1);
    engine::Time::SetTimeScale(1);
    // The 2 s spent at scale 0 count for nothing: 29 frames give 0.483 s, still short of 0.5, and
    // the 30th gets there.
    Step(29);
    EXPECT_EQ(IndexOf(Take(), "Resumed A"), -1);
    Step();
    EXPECT_NE(IndexOf(Take(), "Resumed A"), -1);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame)
{
    TestRecorder* a = Recorder("A");
    // Gets Start out of the way, so the frames compared below hold just the recurring hooks.
    Step();
    // Limits the hook to one routine; without it the next Update would start another and the count
    // would not drop to 0.
    bool started = false;
    a->onHook = [&](std::string_view hook) {
        if (hook == "Update" && !started) {
            started = true;
            a->StartRoutine(WaitEndOfFrameTwice(a));
        }
    };
    Take();
    // The first wait is asked for in Update and ends in the same frame. The second is asked for in
    // the end-of-frame pass itself and has to wait for that pass in the next frame.
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A", "EndOfFrame A"}));
    EXPECT_EQ(Without(Frame(), "FixedUpdate"), (Events{"Update A", "LateUpdate A", "EndOfFrame A"}));
    EXPECT_EQ(a->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesAndFreeTheirFrames)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        TestRecorder* a = Recorder("A");
        bool freed = false;
        a->StartRoutine(Guarded(a, FrameGuard(&freed)));
        EXPECT_EQ(a->RunningRoutineCount(), 1);
        EXPECT_EQ(scene.Routines().WaitingCount(), 1u);
        if (destroy)
            engine::Destroy(&a->GetObject());
        else
            a->GetObject().SetActive(false);
        // Checked without a Step in between: the frame is freed inside the call, not at the next
        // routine pass.
        EXPECT_TRUE(freed);
        EXPECT_EQ(scene.Routines().WaitingCount(), 0u);
        if (!destroy) {
            EXPECT_EQ(a->RunningRoutineCount(), 0);
            a->GetObject().SetActive(true);  // it does not come back
        }
        // 30 frames are 0.5 s, well past the 0.1 s wait, so a surviving routine would have shown.
        Step(30);
        EXPECT_EQ(IndexOf(Take(), "Resumed A"), -1);
        if (!destroy) engine::DestroyImmediate(&a->GetObject());
    }
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnObjectEndsAtItsNextWait)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroys" : "deactivates");
        TestRecorder* a = Recorder("A");
        // Tells at the end whether the object still exists, which the raw pointer a cannot.
        engine::Ref<TestRecorder> ref = a;
        bool freed = false;
        a->StartRoutine(DeactivateSelf(a, FrameGuard(&freed), destroy));
        Take();
        Step();
        Events e = Take();
        EXPECT_NE(IndexOf(e, "AfterStop A"), -1);
        EXPECT_TRUE(freed);
        EXPECT_EQ(scene.Routines().WaitingCount(), 0u);
        if (!destroy) {
            EXPECT_EQ(a->RunningRoutineCount(), 0);
            a->GetObject().SetActive(true);
        }
        Step(3);
        EXPECT_EQ(IndexOf(Take(), "Never A"), -1);
        if (ref) engine::DestroyImmediate(&a->GetObject());
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndFreesTheFrame)
{
    engine::Object* o = scene.CreateObject("Sleeper");
    o->SetActive(false);
    auto* a = o->AddComponent<TestRecorder>();
    bool freed = false;
    a->StartRoutine(Guarded(a, FrameGuard(&freed)));
    // StartRoutine disposes of the frame even when it refuses the routine, so it is gone by the
    // time the call returns.
    EXPECT_TRUE(freed);
    EXPECT_EQ(a->RunningRoutineCount(), 0);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"Routine couldn't be started because the object Sleeper is inactive"});
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyTheOwnersRoutines)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    bool freedA = false, freedB = false;
    a->StartRoutine(Guarded(a, FrameGuard(&freedA)));
    a->StartRoutine(WaitGame(a, 0.1f));
    b->StartRoutine(Guarded(b, FrameGuard(&freedB)));
    EXPECT_EQ(a->RunningRoutineCount(), 2);
    a->StopAllRoutines();
    EXPECT_TRUE(freedA);
    EXPECT_FALSE(freedB);
    EXPECT_EQ(a->RunningRoutineCount(), 0);
    EXPECT_EQ(b->RunningRoutineCount(), 1);
    Take();
    // 10 frames are 0.167 s, past the 0.1 s waits, so the routines of a would have resumed if they
    // were still there, as the one of b does.
    Step(10);
    Events e = Take();
    EXPECT_EQ(IndexOf(e, "Resumed A"), -1);
    EXPECT_NE(IndexOf(e, "Resumed B"), -1);
    EXPECT_EQ(b->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLoggedWithItsObject)
{
    TestRecorder* a = Recorder("A");
    a->StartRoutine(Throws(a));
    Step();
    EXPECT_NE(IndexOf(Take(), "BeforeThrow A"), -1);
    EXPECT_EQ(a->RunningRoutineCount(), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Exception);
    EXPECT_EQ(log.Entries()[0].text, "routine failed");
    EXPECT_EQ(log.Entries()[0].contextId, a->GetObject().GetInstanceID());
    Step();  // the scene goes on
    EXPECT_NE(IndexOf(Take(), "Update A"), -1);
}

}  // namespace
}  // namespace engine_test
