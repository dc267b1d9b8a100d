/*
 * Forwards rumble pulses to one process-wide backend, held by shared pointer, after dropping those
 * with no backend or no duration.
 */
#include "engine/platform/Rumble.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::shared_ptr<RumbleBackend>& Installed()
{
    static std::shared_ptr<RumbleBackend> backend;
    return backend;
}

float Clamp01(float v)
{
    // NaN is tested first because std::clamp would hand it back; 1.5 becomes 1 and -0.2 becomes 0.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Rumble::Play(float lowStrength, float highStrength, int milliseconds)
{
    RumbleBackend* backend = Installed().get();
    if (!backend || milliseconds <= 0) return;
    backend->Play(Clamp01(lowStrength), Clamp01(highStrength), milliseconds);
}

void Rumble::SetBackend(std::shared_ptr<RumbleBackend> backend)
{
    Installed() = std::move(backend);
}

RumbleBackend* Rumble::Backend()
{
    return Installed().get();
}

}  // namespace engine
