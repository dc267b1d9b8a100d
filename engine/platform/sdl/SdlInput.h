#pragma once
// engine::SdlInput — turns SDL's input events into engine::Input's feeding calls.
// Private to the SDL platform backend (and its tests); nothing else includes SDL.
//
//   finger down / motion / up   → touches; SDL's normalised coordinates are scaled by
//                                 the window size and y is flipped (origin bottom-left).
//                                 SDL's 64-bit finger ids become small finger ids, the
//                                 lowest free one from 0, freed when the finger lifts.
//   mouse button / motion       → Input's mouse (which acts as a finger when
//                                 Input::simulateTouchWithMouse is true). Mouse events
//                                 SDL makes up from touches (SDL_TOUCH_MOUSEID) are
//                                 dropped, as are touches it makes up from the mouse
//                                 (SDL_MOUSE_TOUCHID) while the mouse acts as a finger,
//                                 so one finger never counts twice.
//   key down / up               → keys; auto-repeat is ignored; Android's back key
//                                 reads as Escape.
//   window focus lost, app going to the background
//                               → Input::OnFocusLost (touches canceled).
union SDL_Event;

namespace engine {

class SdlInput {
public:
    /// Feeds one event. `windowWidth` and `windowHeight` are the window's size in the
    /// units of SDL's mouse coordinates. Answers true for touch, mouse and key events
    /// (the backend need not look further); focus and background events answer false,
    /// since the backend has its own use for them.
    /// `pixelWidth`/`pixelHeight`: the drawable size (0: the same as the window).
    static bool HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight, int pixelWidth = 0,
                            int pixelHeight = 0);
    /// Forgets the finger-id table (tests; Input::Reset resets the rest).
    static void Reset();
};

}  // namespace engine
