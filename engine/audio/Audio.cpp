/*
 * Keeps one process-wide list of sources and moves them forward by one of two routes. With an SDL
 * device open, its callback pulls samples through Mix on the device thread; without one, the scene
 * system calls Update each frame and no samples are made. Both routes share the state behind S(),
 * so changes to the source list go through Lock and Unlock.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    // Borrowed pointers, never deleted here: a source must be unregistered before it is destroyed.
    std::vector<AudioSource*> sources;
    AudioLimiter limiter;
    SDL_AudioDeviceID device = 0;
    int channels = 2;
    int rate = 48000;
    bool sdlAudioInit = false;
};

State& S()
{
    static State s;
    return s;
}

void Callback(void* /*user*/, Uint8* stream, int len)
{
    // SDL holds the device lock while it calls back.
    const int frames = len / static_cast<int>(sizeof(float)) / S().channels;
    // For example, 8192 bytes of stereo floats are 8192 / 4 / 2 = 1024 frames.
    Audio::Mix(reinterpret_cast<float*>(stream), frames, S().channels, S().rate);
}

class AudioSystem final : public SceneSystem {
public:
    void Render() override { Audio::Update(Time::UnscaledDeltaTime()); }
};

AudioSystem& System()
{
    static AudioSystem system;
    return system;
}
}  // namespace

void Audio::Init(bool headless)
{
    State& s = S();
    if (s.device != 0) return;
    if (headless) {
        Log::Info("Audio: null device");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("Audio: no audio device ({0}); using the null device", std::string(SDL_GetError()));
        return;
    }
    s.sdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request; SDL converts any other mismatch, so the
    // callback still gets floats.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.device == 0) {
        Log::Info("Audio: no audio device ({0}); using the null device", std::string(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlAudioInit = false;
        return;
    }
    s.rate = have.freq;
    s.channels = have.channels;
    Log::Info("Audio: {0} Hz, {1} channels", s.rate, s.channels);
    // A device opens paused, so the callback first runs after rate and channels hold their final
    // values.
    SDL_PauseAudioDevice(s.device, 0);
}

void Audio::Shutdown()
{
    State& s = S();
    if (s.device != 0) {
        SDL_CloseAudioDevice(s.device);
        s.device = 0;
    }
    if (s.sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlAudioInit = false;
    }
}

bool Audio::HasDevice()
{
    return S().device != 0;
}

void Audio::Update(float dt)
{
    // With a device open, Mix already advances the voices; doing it here too would run them at
    // double speed.
    if (HasDevice() || dt <= 0.0f) return;
    for (AudioSource* src : S().sources) src->Advance(dt);
}

void Audio::AttachTo(Scene& scene)
{
    scene.AddSystem(&System());
}
void Audio::DetachFrom(Scene& scene)
{
    scene.RemoveSystem(&System());
}

void Audio::Mix(float* out, int frames, int channels, int rate)
{
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    const bool heard = AudioListener::ActiveCount() > 0;
    for (AudioSource* src : S().sources) {
        if (!heard) {
            // Unheard voices still move on, by 1024 / 48000 = 0.021 s for a typical block, so they
            // resume at the right place when a listener returns.
            src->Advance(static_cast<double>(frames) / rate);
            continue;
        }
        src->MixInto(out, frames, channels, rate, AudioMixer::EffectiveGain(src->outputAudioMixerGroup));
    }
    S().limiter.Process(out, frames, channels, rate);
}

AudioLimiter& Audio::MasterLimiter()
{
    return S().limiter;
}

void Audio::Register(AudioSource* source)
{
    Lock();
    auto& v = S().sources;
    // A source listed twice would be mixed and advanced twice per block.
    if (std::find(v.begin(), v.end(), source) == v.end()) v.push_back(source);
    Unlock();
}

void Audio::Unregister(AudioSource* source)
{
    Lock();
    auto& v = S().sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
    Unlock();
}

void Audio::Lock()
{
    // Without a device no callback thread exists, so there is nothing to lock out.
    if (S().device != 0) SDL_LockAudioDevice(S().device);
}

void Audio::Unlock()
{
    if (S().device != 0) SDL_UnlockAudioDevice(S().device);
}

}  // namespace engine
