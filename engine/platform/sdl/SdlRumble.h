#pragma once
// SdlRumble: engine::Rumble on the desktop, through the first connected SDL game
// controller (SDL_GameControllerRumble).
//
// It starts SDL's game-controller subsystem for itself and opens the first game
// controller at creation. Before each pulse it checks the controller is still
// attached: one that was unplugged is closed and the first one connected now is
// opened in its place, and a controller plugged in while none was open is picked up
// the same way (the device list is kept current by the window's event polling).
// Without a controller, or when the subsystem cannot start, pulses do nothing:
// no error, no crash, headless or not.
//
// SDL types stay out of this header.
#include <memory>

#include "engine/platform/Rumble.h"

namespace engine {

class SdlRumble final : public RumbleBackend {
public:
    SdlRumble();
    ~SdlRumble() override;
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    /// Makes an SdlRumble Rumble's backend (the windowed start-up calls this).
    static void Install();

    void Play(float lowStrength, float highStrength, int milliseconds) override;

    /// True while a game controller is open (as of the last creation or pulse).
    bool HasController() const { return controller_ != nullptr; }

private:
    /// Keeps the open controller when still attached, else opens the first one.
    void Reopen();

    bool started_ = false;        // the game-controller subsystem is ours to quit
    void* controller_ = nullptr;  // SDL_GameController*
};

}  // namespace engine
