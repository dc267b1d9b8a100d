#pragma once
// engine::Input — the state of touches, keys and the mouse for the current frame,
// read anywhere through static accessors.
//
// Frame life. The Application calls BeginFrame() first thing in step 1, before the
// platform's events are fed; then the backend (or a test, or a bot) feeds events
// through the On* functions, and game code reads the result for the rest of the frame.
// BeginFrame():
//   - removes touches that were Ended or Canceled last frame;
//   - turns Began and Moved touches into Stationary (a move fed this frame makes them
//     Moved again) and zeroes every deltaPosition;
//   - clears the went-down / was-released flags of keys and mouse buttons;
//   - replays the touch events it held back last frame (see below).
//
// Every phase is seen for at least one frame. A touch shows Began for the whole frame
// in which it came down, even when it also moved in that frame (the moves still update
// its position). When a finger is lifted or canceled in the frame it came down, the
// lift is held back and fed at the next BeginFrame: a quick tap reads Began in one
// frame and Ended in the next, never nothing. Likewise a finger that comes down again
// while its previous touch shows Ended (or Canceled) is held back one frame, so the
// Ended frame and the new Began frame are both seen. Held-back events of a finger keep
// their order, and any later event of that finger waits behind them.
//
// Keys and mouse buttons keep no such queue: a key pressed and released within one
// frame reads GetKeyDown and GetKeyUp true in that frame and GetKey false.
//
// Touches are listed in the order their fingers came down: touch 0 is the oldest
// finger still on the screen. At most kMaxTouches are tracked; more fingers are
// ignored until one leaves. Nothing here allocates.
//
// Mouse as a finger: while simulateTouchWithMouse is true (the default, for desktops;
// a phone port turns it off), pressing the left button when no real finger is down
// starts a touch with finger id kMouseFingerId; moving the mouse moves it and
// releasing the button ends it.
//
// Injection (tests, the autoplay bot) goes through the same feeding functions as the
// platform's events, so injected input behaves exactly like real input. Injected
// events are queued and fed at the next BeginFrame, at the point of the frame where the
// platform's events arrive: every component sees them in the same frame, whatever its
// update order, and a bot injecting from its Update acts like a finger would.
#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static constexpr int kMaxTouches = 8;
    /// Finger id of the touch the mouse makes when it acts as a finger.
    static constexpr int kMouseFingerId = -1;
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    /// The left mouse button acts as touch 0 when no real finger is down.
    static bool simulateTouchWithMouse;

    // --- Reading (game code) ---

    static int TouchCount() { return s_.touchCount; }
    /// The touch at `index` (0 ≤ index < TouchCount()). Out of range: a touch with
    /// finger id -1 in the Canceled phase, which passes no began / held / ended test.
    static Touch GetTouch(int index);

    /// The key is held.
    static bool GetKey(KeyCode key);
    /// The key went down this frame.
    static bool GetKeyDown(KeyCode key);
    /// The key was released this frame.
    static bool GetKeyUp(KeyCode key);

    /// Mouse button `button` (0 left, 1 right, 2 middle) is held.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// The pointer in screen pixels, origin at the bottom-left corner.
    static glm::vec2 mousePosition() { return s_.mousePosition; }
    /// The text typed this frame (UTF-8; at most kMaxText bytes, whole characters).
    static std::string_view inputString() { return {s_.text.data(), static_cast<size_t>(s_.textLength)}; }

    // --- Frame life (the Application) ---

    static void BeginFrame();
    /// Back to the state at start-up: no touches, keys or buttons, nothing held back,
    /// simulateTouchWithMouse true (tests).
    static void Reset();

    // --- Feeding (platform backends; the injection functions below use these) ---

    static void OnPointerDown(int fingerId, glm::vec2 position);
    static void OnPointerMove(int fingerId, glm::vec2 position);
    static void OnPointerUp(int fingerId, glm::vec2 position);
    static void OnPointerCancel(int fingerId);
    static void OnKey(KeyCode key, bool down);
    static void OnMouseButton(int button, bool down, glm::vec2 position);
    static void OnMouseMove(glm::vec2 position);
    /// Characters typed (UTF-8), added to this frame's inputString.
    static void OnText(std::string_view utf8);
    /// The application lost focus or went to the background: every touch still down is
    /// canceled, and held keys and buttons are let go without a was-released flag
    /// (their release will never arrive).
    static void OnFocusLost();

    // --- Injection (tests, the autoplay bot), as a finger would ---

    /// Puts finger `fingerId` down at `position`.
    static void InjectPress(glm::vec2 position, int fingerId = 0);
    /// Moves finger `fingerId` to `position`.
    static void InjectDrag(glm::vec2 position, int fingerId = 0);
    /// Lifts finger `fingerId` where it last was.
    static void InjectRelease(int fingerId = 0);
    static void InjectCancel(int fingerId = 0);
    /// Presses and releases `key` within one frame (a tap).
    static void InjectKey(KeyCode key);
    /// Presses (`down`) or releases `key`.
    static void InjectKey(KeyCode key, bool down);
    /// Types `utf8` (it reads in inputString next frame).
    static void InjectText(std::string_view utf8);

private:
    enum class EventKind : std::uint8_t { Down, Move, Up, Cancel, Key };
    struct Pending {
        EventKind event;
        int fingerId;
        glm::vec2 position;
        KeyCode key = KeyCode::None;
        bool down = false;
    };
    static constexpr int kMaxPending = 32;

public:
    static constexpr int kMaxText = 64;

private:
    template <size_t N>
    struct Queue {
        std::array<Pending, N> items{};
        int count = 0;
        bool Push(const Pending& e);
    };
    static constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

    struct State {
        std::array<Touch, kMaxTouches> touches{};
        int touchCount = 0;
        Queue<kMaxPending> pending;   // held back until the next frame
        Queue<kMaxPending> injected;  // fed at the next BeginFrame
        std::array<bool, kKeyCount> keyHeld{};
        std::array<bool, kKeyCount> keyDown{};
        std::array<bool, kKeyCount> keyUp{};
        std::array<bool, kMouseButtons> buttonHeld{};
        std::array<bool, kMouseButtons> buttonDown{};
        std::array<bool, kMouseButtons> buttonUp{};
        glm::vec2 mousePosition{0.0f};
        bool mouseTouch = false;  // the left button is acting as a finger
        std::array<char, kMaxText> text{};
        int textLength = 0;
        std::array<char, kMaxText> injectedText{};
        int injectedTextLength = 0;
    };
    static void AppendText(std::array<char, kMaxText>& buffer, int& length, std::string_view utf8);

    static void Dispatch(const Pending& e);
    static void Defer(const Pending& e);
    static void Inject(const Pending& e);
    static bool HasPending(int fingerId);
    static int FindTouch(int fingerId);
    static void RemoveTouch(int index);
    static bool RealFingerDown();
    /// Down after the held-back events of the finger are replayed.
    static bool WillBeDown(int fingerId);
    static glm::vec2 LastPosition(int fingerId);

    static State s_;
};

}  // namespace engine
