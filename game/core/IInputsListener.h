#pragma once
// IInputsListener: the receiver of the one-finger joystick (the player character).
#include <glm/glm.hpp>

class IInputsListener {
public:
    virtual ~IInputsListener() = default;
    virtual void InputDown() = 0;
    /// `moveDir` has z = 0; `ratio` is the strength in 0..1.
    virtual void InputMove(const glm::vec3& moveDir, float ratio) = 0;
    virtual void InputUp() = 0;
    virtual void InputCancel() = 0;
};
