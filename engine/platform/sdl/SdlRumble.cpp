/*
 * Plays rumble pulses through one controller held open between them. The constructor and Play both
 * go through Reopen, which alone opens a controller or replaces a detached one, so a change of
 * device is noticed at the next pulse.
 */
#include "engine/platform/sdl/SdlRumble.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

SDL_GameController* AsController(void* p)
{
    return static_cast<SDL_GameController*>(p);
}

Uint16 MotorLevel(float strength)
{
    // Clamping first keeps the result within 16 bits; 0.5 gives 32767.5, which rounds to 32768.
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}

}  // namespace

SdlRumble::SdlRumble()
{
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    Reopen();
}

SdlRumble::~SdlRumble()
{
    // The controller must be closed while its subsystem still runs, and only a successful start is
    // paired with a quit.
    if (controller_) SDL_GameControllerClose(AsController(controller_));
    controller_ = nullptr;
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumble::Install()
{
    Rumble::SetBackend(std::make_shared<SdlRumble>());
}

void SdlRumble::Play(float lowStrength, float highStrength, int milliseconds)
{
    // Rejecting negative durations here keeps the cast to Uint32 below from turning them into huge
    // ones.
    if (!started_ || milliseconds <= 0) return;
    Reopen();
    if (!controller_) return;
    SDL_GameControllerRumble(AsController(controller_), MotorLevel(lowStrength), MotorLevel(highStrength),
                             static_cast<Uint32>(milliseconds));
}

void SdlRumble::Reopen()
{
    if (controller_ && SDL_GameControllerGetAttached(AsController(controller_))) return;
    if (controller_) {
        SDL_GameControllerClose(AsController(controller_));
        controller_ = nullptr;
        Log::Info("Game controller disconnected: no rumble");
    }
    const int count = SDL_NumJoysticks();
    // Stops at the first controller that opens; one that fails to open is passed over for the next
    // index.
    for (int i = 0; i < count && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* opened = SDL_GameControllerOpen(i)) {
            controller_ = opened;
            const char* name = SDL_GameControllerName(opened);
            Log::Info("Game controller rumble: {0}", name ? name : "unnamed controller");
        }
    }
}

}  // namespace engine
