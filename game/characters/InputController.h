#pragma once
// InputController: the one-finger joystick, once in the scene.
//
// Every frame it reads touch 0 (other fingers are ignored) and turns the drag from a
// reference point (`refMouse`) into a direction and a strength in 0..1, and hands
// touch-down, drag, release and cancel to the current inputs listener. All lengths
// are screen pixels; the ratios are fractions of the screen height, read afresh each
// frame.
//
//   - Touch-down (touch 0 began) not over a UI button or UIInputBlocker: steering
//     starts (`downValid`), the reference point is the touch, `lastMove` is zero,
//     InputDown is sent and `followFinger` is set again. A touch that begins over a
//     blocked area is never taken, for its whole life; the test is made only when a
//     touch begins, so a taken touch that slides over a button keeps steering.
//   - Held (moved or stationary) while steering: with delta = touch − refMouse, the
//     strength is 0 up to deadZoneRatio × H, 1 from maxScreenRatio × H, linear
//     between; `lastMove` = direction × strength, sent with InputMove(x, y, 0). When
//     the finger is farther than outsideDeadZoneRatio × H the reference point is
//     pulled to exactly that distance behind it, after the frame's direction and
//     strength were taken from the full distance. When maxScreenRatio is not above
//     deadZoneRatio the strength is a step: 0 inside the dead zone, 1 beyond it.
//   - Ended while steering: steering stops and InputUp is sent.
//   - Any other frame (no touch, a touch that was not taken, a canceled touch):
//     CancelInput(), so the listener gets InputCancel every idle frame. Release and
//     cancel leave `lastMove` as it was. Application pause or focus changes cancel too.
//
// The listener is asked for afresh before every call: core.GetCurrentInputsListener(),
// which names the player while the run is played and none otherwise. With none (or
// no core) the call is skipped and everything else happens as usual.
//
// SetListenerOverride: tests and bots can stand a listener of their own in for the
// playing state's receiver. While it is set and the core is in GS_STARTED it gets
// the calls instead of what the core answers; in every other state there is still no
// listener. The owner keeps it alive and clears it before it goes.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreController.h"
#include "game/core/IInputsListener.h"

class InputController final : public engine::Component {
public:
    ENGINE_COMPONENT(InputController)

    engine::Ref<CoreController> core;
    float maxScreenRatio = 0.1f;
    float deadZoneRatio = 0.01f;
    float outsideDeadZoneRatio = 0.1f;
    /// The reference point is pulled after the finger (set again at every taken touch).
    bool followFinger = true;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("core", &InputController::core);
        f.Field("maxScreenRatio", &InputController::maxScreenRatio);
        f.Field("deadZoneRatio", &InputController::deadZoneRatio);
        f.Field("outsideDeadZoneRatio", &InputController::outsideDeadZoneRatio);
        f.Field("followFinger", &InputController::followFinger, engine::NotAuthored);
        f.Field("downValid", &InputController::downValid_, engine::NotAuthored);
        f.Field("lastMove", &InputController::lastMove_, engine::NotAuthored);
        f.Field("refMouse", &InputController::refMouse_, engine::NotAuthored);
    }

    /// A touch was taken and has not yet ended or been canceled.
    bool downValid() const { return downValid_; }
    /// The last joystick vector (direction × strength).
    glm::vec2 lastMove() const { return lastMove_; }
    /// The joystick's centre, in screen pixels.
    glm::vec2 refMouse() const { return refMouse_; }

    /// Touch 0's screen position, or zero with no touch.
    static glm::vec2 GetTouchPos();
    /// Touch 0 began this frame.
    static bool TouchDown();
    /// Touch 0 is moved or stationary.
    static bool TouchHold();
    /// Touch 0 ended this frame (a canceled touch is none of the three).
    static bool TouchUp();
    /// Stops steering and sends InputCancel.
    void CancelInput();

    /// A listener standing in for the playing state's receiver (tests, bots); nullptr
    /// clears it.
    void SetListenerOverride(IInputsListener* listener) { listenerOverride_ = listener; }

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    IInputsListener* CurrentListener() const;
    /// The strength of a drag of `dist` pixels on a screen `height` pixels high.
    float Strength(float dist, float height) const;

    bool downValid_ = false;
    glm::vec2 lastMove_{0.0f};
    glm::vec2 refMouse_{0.0f};
    IInputsListener* listenerOverride_ = nullptr;
};
