#pragma once
// Varn::Toolkit::FSM::FiniteStateMachine — holds the current state, the time it was
// entered, and runs the states' callbacks.
//
// The clock is the engine's scaled game time (engine::Time::GameTime()): it reads the
// same all through one frame and stands still at time scale 0. The start time is kept
// in the clock's own double precision so that long sessions do not blur durations;
// durations are reported in single precision.
//
// Re-entrancy: entering is the last step of SetState, so an enter callback may call
// SetState itself; the nested call leaves the state just entered and completes the
// change to its own target, which is current when the outer call returns. Tick reads
// the current state again after the update callback, so an update callback that
// changes the state has the automatic-transition test applied to the new state.
//
// Single-threaded: every call comes from the main loop or from callbacks run inside it.
#include <type_traits>

#include "engine/core/Time.h"
#include "toolkit/fsm/StateBase.h"

namespace Varn::Toolkit::FSM {

template <class StateType>
class FiniteStateMachine {
public:
    /// The current state; nullptr until the first SetState with a state.
    StateType* CurrentState() const { return currentState_; }

    /// Leaves the current state (if any), restarts the duration and enters `state`.
    /// nullptr is ignored: nothing changes and no callback runs. Setting the current
    /// state again is a full leave / enter and restarts its duration at 0.
    void SetState(StateType* state)
    {
        static_assert(std::is_base_of_v<StateBase<StateType>, StateType>,
                      "StateType must derive from StateBase<StateType>");
        if (state == nullptr) return;
        if (currentState_ != nullptr) currentState_->Leave();
        currentStateStartTime = engine::Time::GameTime();
        currentState_ = state;
        currentState_->Enter();
    }

    /// Called by the owner once per frame: runs the current state's update callback,
    /// then fires the automatic transition of the (possibly new) current state once it
    /// has lasted at least its MaxDuration.
    void Tick()
    {
        if (currentState_ == nullptr) return;
        currentState_->Tick();
        StateType* state = currentState_;
        StateType* next = state->NextState();
        if (next == nullptr) return;
        if (GetCurrentStateDuration() >= state->MaxDuration()) SetState(next);
    }

    /// Seconds of game time since the current state was entered.
    float GetCurrentStateDuration() const
    {
        return static_cast<float>(engine::Time::GameTime() - currentStateStartTime);
    }

private:
    StateType* currentState_ = nullptr;
    double currentStateStartTime = 0;
};

}  // namespace Varn::Toolkit::FSM
