/*
 * Drives the state machine by hand through SetState, Tick and the game clock, then checks the
 * current state, its duration and the order of the callbacks. The fixture's four states write to
 * one shared log, so a single comparison shows both which callbacks ran and in what order. Tick
 * does not move time: a test has to call Advance for a state to grow older. The clock is global,
 * so it is reset before and after each fixture test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "toolkit/fsm/FiniteStateMachine.h"
#include "toolkit/fsm/StateBase.h"

namespace {

using Varn::Toolkit::FSM::FiniteStateMachine;
using Varn::Toolkit::FSM::StateBase;

// Passes itself to StateBase as the template argument, so NextState hands back a TestState pointer
// without a cast.
struct TestState : StateBase<TestState> {};

// Four states whose callbacks write "<name>.enter" / ".update" / ".leave" to one log.
class FiniteStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Time::Reset();
        Record(a, "A");
        Record(b, "B");
        Record(c, "C");
        Record(d, "D");
    }
    void TearDown() override { engine::Time::Reset(); }

    // The callbacks hold the fixture's address and their own copy of the name. Tests may replace
    // one later, and must then log the event themselves if they compare it.
    void Record(TestState& s, const std::string& name)
    {
        s.startAction = [this, name] { events.push_back(name + ".enter"); };
        s.updateAction = [this, name] { events.push_back(name + ".update"); };
        s.leaveAction = [this, name] { events.push_back(name + ".leave"); };
    }

    // Advances the game clock in steps of 0.25 s (exact in binary, below the per-frame cap).
    static void Advance(double seconds)
    {
        // 1.5 runs six frames. An amount that is no multiple of 0.25 is rounded up to a whole
        // frame, so 0.6 would advance 0.75.
        for (double left = seconds; left > 0; left -= 0.25) engine::Time::BeginFrame(0.25);
    }

    FiniteStateMachine<TestState> fsm;
    TestState a, b, c, d;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(FiniteStateMachineTest, EmptyMachineIgnoresTickAndNullState)
{
    fsm.Tick();
    fsm.SetState(nullptr);
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(FiniteStateMachineTest, SetStateLeavesOldStateThenEntersNewOneAndRestartsDuration)
{
    // Moves the clock off zero before the first state is entered, so the 1.5 below can only be
    // time since entry; time since the reset would be 2.5.
    Advance(1);
    fsm.SetState(&a);
    EXPECT_EQ(events, Events({"A.enter"}));
    Advance(1.5);
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 1.5f);

    fsm.SetState(&b);
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(events, Events({"A.enter", "A.leave", "B.enter"}));
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

TEST_F(FiniteStateMachineTest, SetStateNullKeepsCurrentStateAndItsDuration)
{
    fsm.SetState(&a);
    Advance(1);
    fsm.SetState(nullptr);
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_EQ(events, Events({"A.enter"}));
    // A null request must not restart the timer either, which would give 0 here.
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 1.0f);
}

TEST_F(FiniteStateMachineTest, SettingCurrentStateAgainLeavesAndReentersIt)
{
    fsm.SetState(&a);
    Advance(2);
    fsm.SetState(&a);
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_EQ(events, Events({"A.enter", "A.leave", "A.enter"}));
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

TEST_F(FiniteStateMachineTest, TickRunsOnlyTheCurrentStatesUpdate)
{
    fsm.SetState(&a);
    fsm.Tick();
    fsm.SetState(&b);
    fsm.Tick();
    EXPECT_EQ(events, Events({"A.enter", "A.update", "A.leave", "B.enter", "B.update"}));
}

TEST_F(FiniteStateMachineTest, AutoTransitionFiresAtFirstUpdateReachingMaxDurationAfterThatUpdate)
{
    // Entry is at 10, so the loop ticks at 10, 10.25 and so on up to 11.75, where A is 1.75 old
    // and has to stay. At 12 its duration is exactly 2, and reaching the limit is enough.
    a.SetAutoTransition(&b, 2.0f);
    Advance(10);
    fsm.SetState(&a);
    while (engine::Time::GameTime() < 12.0) {
        fsm.Tick();
        ASSERT_EQ(fsm.CurrentState(), &a) << "at clock " << engine::Time::GameTime();
        Advance(0.25);
    }
    ASSERT_EQ(engine::Time::GameTime(), 12.0);
    // Drops the entry and the eight updates of the loop, leaving only the deciding tick in the
    // log.
    events.clear();
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(events, Events({"A.update", "A.leave", "B.enter"}));
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

TEST_F(FiniteStateMachineTest, AutoTransitionWithZeroDurationFiresAtFirstUpdate)
{
    a.SetAutoTransition(&b, 0.0f);
    fsm.SetState(&a);
    // Entering does not test the transition, even with a limit of zero; that takes a Tick.
    EXPECT_EQ(fsm.CurrentState(), &a);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST_F(FiniteStateMachineTest, ClearedAutoTransitionNeverFires)
{
    a.SetAutoTransition(&b, 0.0f);
    a.SetAutoTransition(nullptr, 0.0f);
    EXPECT_EQ(a.NextState(), nullptr);
    fsm.SetState(&a);
    // Makes A older than the cleared limit of zero, so a leftover transition would fire.
    Advance(1);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &a);
}

TEST_F(FiniteStateMachineTest, StoppedClockHoldsAutoTransition)
{
    a.SetAutoTransition(&b, 0.5f);
    fsm.SetState(&a);
    engine::Time::SetTimeScale(0);
    // Twelve frames pass, but at scale 0 they add no game time, so A stays below its 0.5 limit.
    Advance(3);
    fsm.Tick();
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

// The update callback of A switches to C; the automatic-transition test of that same
// update applies to C (just entered, duration 0), never to A's own transition to B.
TEST_F(FiniteStateMachineTest, UpdateCallbackChangingStateTestsNewStatesTransition)
{
    struct Case {
        const char* name;
        bool cHasTransition;
        float cMaxDuration;
        TestState* expected;
    };
    const Case cases[] = {
        {"C without transition stays", false, 0.0f, &c},
        {"C with zero duration moves on", true, 0.0f, &d},
        {"C with positive duration waits", true, 0.5f, &c},
    };
    // The machine is new for each case but the states are shared, so both transitions and the
    // callback are set again each time. The callback refers to this pass's machine and must not
    // run after it.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        FiniteStateMachine<TestState> machine;
        a.SetAutoTransition(&b, 0.0f);
        a.updateAction = [&] { machine.SetState(&c); };
        c.SetAutoTransition(tc.cHasTransition ? &d : nullptr, tc.cMaxDuration);
        machine.SetState(&a);
        // Makes A overdue for its own move to B. C is entered during the tick with duration 0:
        // that meets a limit of 0 and leads to D, but not a limit of 0.5.
        Advance(1);
        machine.Tick();
        EXPECT_EQ(machine.CurrentState(), tc.expected);
    }
}

TEST_F(FiniteStateMachineTest, EnterCallbackCallingSetStateEndsInInnerTarget)
{
    // Gives the outer call a state to leave. A is already current when its enter callback runs, so
    // the inner call leaves A and enters B, and the outer call must not put A back afterwards.
    fsm.SetState(&d);
    a.startAction = [&] {
        events.push_back("A.enter");
        fsm.SetState(&b);
    };
    events.clear();
    fsm.SetState(&a);
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(events, Events({"D.leave", "A.enter", "A.leave", "B.enter"}));
}

TEST(StateBaseTest, StateWithoutCallbacksDoesNothing)
{
    TestState s;
    EXPECT_EQ(s.MaxDuration(), 0.0f);
    EXPECT_EQ(s.NextState(), nullptr);
    // With no callbacks assigned, these calls must simply return.
    s.Enter();
    s.Tick();
    s.Leave();

    TestState next;
    s.SetAutoTransition(&next, 1.5f);
    EXPECT_EQ(s.NextState(), &next);
    EXPECT_EQ(s.MaxDuration(), 1.5f);
}

}  // namespace
