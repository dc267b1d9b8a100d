#pragma once
// engine::Rumble — a short rumble of a game controller's two motors.
//
// Play forwards to the installed backend; without one it does nothing. The desktop
// backend (SdlRumble) drives the first connected game controller through SDL and
// does nothing while none is connected; tests install a RecordingRumble. Strengths
// are clamped to 0..1 (NaN reads 0); a duration of 0 ms or less plays nothing.
//
// Main thread only.
#include <memory>
#include <vector>

namespace engine {

class RumbleBackend {
public:
    virtual ~RumbleBackend() = default;
    /// Strengths already clamped to 0..1; `milliseconds` is at least 1.
    virtual void Play(float lowStrength, float highStrength, int milliseconds) = 0;
};

/// Writes every pulse down (tests).
class RecordingRumble final : public RumbleBackend {
public:
    struct Pulse {
        float lowStrength = 0;
        float highStrength = 0;
        int milliseconds = 0;
        bool operator==(const Pulse&) const = default;
    };
    void Play(float lowStrength, float highStrength, int milliseconds) override
    {
        pulses.push_back({lowStrength, highStrength, milliseconds});
    }
    std::vector<Pulse> pulses;
};

class Rumble {
public:
    /// Rumbles the low-frequency (heavy) and high-frequency (light) motors for
    /// `milliseconds`; a new pulse replaces one still running.
    static void Play(float lowStrength, float highStrength, int milliseconds);
    /// Installs the backend (nullptr: none, Play does nothing).
    static void SetBackend(std::shared_ptr<RumbleBackend> backend);
    static RumbleBackend* Backend();
};

}  // namespace engine
