#pragma once
// Varn::Toolkit::FSM::StateBase — one state of a FiniteStateMachine.
//
// A state is a record of up to three callbacks (enter, update, leave) plus an
// optional timed automatic transition. `T` is the concrete state type deriving from
// it (StateBase<T> is never used on its own), so the target of an automatic
// transition is always a state of the machine's own type.
//
// States are created once by their owner and reused for every entry; the owner keeps
// them alive for as long as any machine or state points at them. Nothing here owns a
// state: references are plain pointers, nullptr meaning none.
#include <functional>

namespace Varn::Toolkit::FSM {

template <class T>
class StateBase {
public:
    /// Seconds after entering at which the automatic transition fires.
    float MaxDuration() const { return maxDuration_; }
    /// Target of the automatic transition; nullptr when there is none.
    T* NextState() const { return nextState_; }

    /// Sets MaxDuration to `duration`, then NextState to `nextState` (nullptr turns
    /// the automatic transition off).
    void SetAutoTransition(T* nextState, float duration)
    {
        maxDuration_ = duration;
        nextState_ = nextState;
    }

    /// Each runs its callback when it is set and does nothing otherwise.
    void Enter()
    {
        if (startAction) startAction();
    }
    void Tick()
    {
        if (updateAction) updateAction();
    }
    void Leave()
    {
        if (leaveAction) leaveAction();
    }

    std::function<void()> startAction;
    std::function<void()> updateAction;
    std::function<void()> leaveAction;

protected:
    StateBase() = default;
    ~StateBase() = default;
    StateBase(const StateBase&) = default;
    StateBase& operator=(const StateBase&) = default;

private:
    float maxDuration_ = 0;
    T* nextState_ = nullptr;
};

}  // namespace Varn::Toolkit::FSM
