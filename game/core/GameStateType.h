#pragma once
// GameStateType: a state of the run's state machine, which also names who receives
// the player's input while it is current (none by default).
#include <functional>

#include "game/core/IInputsListener.h"
#include "toolkit/fsm/StateBase.h"

class GameStateType final : public Varn::Toolkit::FSM::StateBase<GameStateType> {
public:
    GameStateType() = default;
    GameStateType(std::function<void()> start, std::function<void()> update)
    {
        startAction = std::move(start);
        updateAction = std::move(update);
    }

    std::function<IInputsListener*()> getInputsListenerFunc;
};
