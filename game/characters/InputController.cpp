/*
 * Turns touch 0 into joystick calls on the current listener. Update runs a small state machine
 * around downValid_: a taken touch sets it, holding sends moves measured from refMouse_, and
 * release or cancel clears it. Every path that neither takes, holds nor releases a touch ends in
 * CancelInput.
 */
#include "game/characters/InputController.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Screen.h"
#include "toolkit/ui/UIUtils.h"

ENGINE_REGISTER_COMPONENT(InputController)

glm::vec2 InputController::GetTouchPos()
{
    if (engine::Input::TouchCount() == 0) return glm::vec2(0.0f);
    return engine::Input::GetTouch(0).position;
}

bool InputController::TouchDown()
{
    return engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

bool InputController::TouchHold()
{
    if (engine::Input::TouchCount() == 0) return false;
    const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
    return phase == engine::TouchPhase::Moved || phase == engine::TouchPhase::Stationary;
}

bool InputController::TouchUp()
{
    return engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
}

void InputController::CancelInput()
{
    // With this cleared, a finger still on the screen steers nothing until a new touch begins.
    downValid_ = false;
    if (IInputsListener* listener = CurrentListener()) listener->InputCancel();
}

void InputController::Update()
{
    const glm::vec2 p = GetTouchPos();
    // The ray cast only when a touch begins: the answer matters for nothing else.
    if (TouchDown() && !Varn::Toolkit::UI::UIUtils::IsInputBlocked(p)) {
        downValid_ = true;
        refMouse_ = p;
        lastMove_ = glm::vec2(0.0f);
        if (IInputsListener* listener = CurrentListener()) listener->InputDown();
        followFinger = true;
        return;
    }
    if (downValid_) {
        if (TouchHold()) {
            const float height = static_cast<float>(engine::Screen::Height());
            const glm::vec2 delta = p - refMouse_;
            const float dist = glm::length(delta);
            // A finger resting exactly on the reference point has no direction; the test avoids
            // dividing by zero.
            const glm::vec2 dir = dist > 0.0f ? delta / dist : glm::vec2(0.0f);
            const float leash = outsideDeadZoneRatio * height;
            // On a 1000 pixel high screen with the default ratios the leash is 100: a reference at
            // x = 200 and a finger at x = 350 move the reference to 250.
            if (dist > leash && followFinger) refMouse_ = p - dir * leash;
            const float ratio = Strength(dist, height);
            lastMove_ = dir * ratio;
            if (IInputsListener* listener = CurrentListener()) listener->InputMove(glm::vec3(lastMove_, 0.0f), ratio);
            return;
        }
        if (TouchUp()) {
            downValid_ = false;
            if (IInputsListener* listener = CurrentListener()) listener->InputUp();
            return;
        }
    }
    CancelInput();
}

void InputController::OnApplicationPause(bool paused)
{
    (void)paused;
    CancelInput();
}

void InputController::OnApplicationFocus(bool focused)
{
    (void)focused;
    CancelInput();
}

IInputsListener* InputController::CurrentListener() const
{
    CoreController* c = core.Get();
    if (!c) return nullptr;
    // The override replaces only the playing state's listener, so menus and end screens stay
    // without input.
    if (listenerOverride_ && c->GameStateMachine.CurrentState() == &c->GS_STARTED) return listenerOverride_;
    return c->GetCurrentInputsListener();
}

float InputController::Strength(float dist, float height) const
{
    const float dead = deadZoneRatio * height;
    const float full = maxScreenRatio * height;
    // This also keeps the division below from having a zero or negative divisor.
    if (full <= dead) return dist > dead ? 1.0f : 0.0f;
    // With the default ratios and height 1000, dead is 10 and full is 100, so a 55 pixel drag
    // gives 0.5.
    return std::clamp((dist - dead) / (full - dead), 0.0f, 1.0f);
}
