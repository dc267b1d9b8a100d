/*
 * Feeds Input from SDL events, with positions in drawable pixels and y counted up from the bottom.
 * Touches go through a finger table: a down claims a slot, motion and up look it up, and the up
 * frees it. Mouse, key and text events keep no state here. The table is file-wide, so every window
 * fed through HandleEvent shares it, and losing focus clears it together with Input's own touches.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <array>

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

struct Finger {
    // Both ids together are the key, since two touch devices may report the same finger id.
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    bool used = false;
};
// Slot i holds the SDL finger that reads as finger id i.
std::array<Finger, Input::kMaxTouches> g_fingers{};

int FindFinger(const SDL_TouchFingerEvent& f)
{
    // The used flag must be tested as well: a freed slot holds zero ids, which could otherwise
    // match a real finger with those ids.
    for (size_t i = 0; i < g_fingers.size(); ++i)
        if (g_fingers[i].used && g_fingers[i].touch == f.touchId && g_fingers[i].finger == f.fingerId)
            return static_cast<int>(i);
    return -1;
}

int AddFinger(const SDL_TouchFingerEvent& f)
{
    // Taking the lowest free slot keeps ids small and stable: with fingers in slots 0 and 1,
    // lifting the first lets the next finger take 0 while the other stays 1.
    for (size_t i = 0; i < g_fingers.size(); ++i) {
        if (g_fingers[i].used) continue;
        g_fingers[i] = Finger{f.touchId, f.fingerId, true};
        return static_cast<int>(i);
    }
    // With the table full the new finger gets no id, and its later motion and up events are
    // ignored too because FindFinger won't know it.
    return -1;
}

KeyCode Translate(SDL_Keycode sym)
{
    // The three range mappings need KeyCode's letters, digits and function keys to be consecutive,
    // as SDL's are: SDLK_c is 2 past SDLK_a, so it becomes KeyCode::A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, while Input gets right as 1 and middle as 2,
// so subtracting one would swap them. Other buttons give -1.
int MouseButton(Uint8 sdlButton)
{
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

void FocusLost()
{
    // Clearing the slots frees their ids; a finger still on the glass is then ignored until it
    // sends a new down.
    g_fingers.fill(Finger{});
    Input::OnFocusLost();
}

}  // namespace

bool SdlInput::HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
    // Positions are in drawable pixels, as the screen and the camera count them; on a
    // high-DPI screen the mouse reports window units, which are scaled up.
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        // If either pixel size is missing both are replaced, which makes the scale 1 on both axes.
        pixelWidth = windowWidth;
        pixelHeight = windowHeight;
    }
    const auto w = static_cast<float>(pixelWidth);
    const auto h = static_cast<float>(pixelHeight);
    // A window 540 units wide with a drawable of 1080 pixels gives 2, so mouse x 100 becomes 200.
    // A zero window size falls back to 1 instead of dividing by zero.
    const float sx = windowWidth > 0 ? w / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? h / static_cast<float>(windowHeight) : 1.0f;
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID && Input::simulateTouchWithMouse) return true;
            // Touch coordinates are fractions of the window, so they take the full pixel size, not
            // sx and sy: f.y 0.25 with h 1920 gives 1440.
            const glm::vec2 pos(f.x * w, (1.0f - f.y) * h);
            int id = FindFinger(f);
            if (e.type == SDL_FINGERDOWN) {
                // A repeated down for a finger already in the table keeps its id instead of taking
                // a second slot.
                if (id < 0) id = AddFinger(f);
                if (id >= 0) Input::OnPointerDown(id, pos);
            } else if (id >= 0 && e.type == SDL_FINGERMOTION) {
                Input::OnPointerMove(id, pos);
            } else if (id >= 0) {
                Input::OnPointerUp(id, pos);
                g_fingers[static_cast<size_t>(id)] = Finger{};
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = e.button;
            if (b.which == SDL_TOUCH_MOUSEID) return true;
            const int button = MouseButton(b.button);
            // Scale first, then flip: b.y 100 with sy 2 and h 1920 gives 1720.
            const glm::vec2 pos(static_cast<float>(b.x) * sx, h - static_cast<float>(b.y) * sy);
            // A button without a number still updates the mouse position.
            if (button < 0)
                Input::OnMouseMove(pos);
            else
                Input::OnMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, pos);
            return true;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = e.motion;
            if (m.which == SDL_TOUCH_MOUSEID) return true;
            Input::OnMouseMove(glm::vec2(static_cast<float>(m.x) * sx, h - static_cast<float>(m.y) * sy));
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat != 0) return true;
            // Keys that Translate doesn't list still reach Input, as KeyCode::None.
            Input::OnKey(Translate(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            Input::OnText(e.text.text);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusLost();
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            FocusLost();
            return false;
        default:
            return false;
    }
}

void SdlInput::Reset()
{
    g_fingers.fill(Finger{});
}

}  // namespace engine
