#pragma once
// Audio: the mixing core and its output device.
//
// Init(false) opens the SDL audio device, which pulls mixed samples on its own
// thread (voices advance as they are heard). Init(true), or a device that will not
// open, uses the null device: Update(dt), called once a frame, advances every voice
// by dt seconds so a clip ends when it would have been heard to end. AttachTo
// registers a scene system that calls Update with the frame's real delta.
#include <vector>

#include "engine/audio/AudioLimiter.h"

namespace engine {

class AudioSource;
class Scene;

class Audio {
public:
    static void Init(bool headless);
    static void Shutdown();
    /// True when the SDL device is open (false: null device).
    static bool HasDevice();
    /// Per frame: advances the voices on the null device; nothing on the SDL device.
    static void Update(float dt);
    /// Calls Update from `scene` once a frame (after LateUpdate).
    static void AttachTo(Scene& scene);
    static void DetachFrom(Scene& scene);

    /// Mixes `frames` interleaved frames of every playing source into `out`
    /// (overwritten) and advances them, then runs the master limiter over the sum, so
    /// every sample stays within [-1, 1]. Silent when no listener is active.
    static void Mix(float* out, int frames, int channels, int rate);
    /// The soft limiter on the master sum (change its settings under Lock).
    static AudioLimiter& MasterLimiter();

    // Source bookkeeping and the lock shared with the device thread.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void Lock();
    static void Unlock();
};

}  // namespace engine
