/*
 * Plays a clip by moving a fractional frame position through it. Play, Stop and SetClip change
 * that state under Audio's lock, because MixInto runs on the device thread when a device is open.
 * MixInto produces sound while moving the position, and Advance only moves it; both wrap or end
 * the voice at the clip's end.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::AudioSource)

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c)
{
    Audio::Lock();
    own_ = std::move(c);
    playing_ = false;
    position_ = 0.0;
    Audio::Unlock();
}

const AudioClip* AudioSource::Clip() const
{
    if (own_) return own_.get();
    return clip ? clip->Clip().get() : nullptr;
}

void AudioSource::Play()
{
    const AudioClip* c = Clip();
    Audio::Lock();
    position_ = 0.0;
    // A source that is not enabled, or whose clip is empty, ends up stopped; the request is not
    // kept for later.
    playing_ = c != nullptr && c->Frames() > 0 && IsActiveAndEnabled();
    Audio::Unlock();
}

void AudioSource::Stop()
{
    Audio::Lock();
    playing_ = false;
    position_ = 0.0;
    Audio::Unlock();
}

float AudioSource::Time() const
{
    const AudioClip* c = Clip();
    // Counted in the clip's own frames, so the output rate plays no part; it returns to 0 when the
    // voice stops or ends.
    return c && c->frequency > 0 ? static_cast<float>(position_ / c->frequency) : 0.0f;
}

void AudioSource::OnEnable()
{
    Audio::Register(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable()
{
    Stop();
    // Once this returns, the mix no longer reaches this object.
    Audio::Unregister(this);
}

void AudioSource::Advance(double seconds)
{
    const AudioClip* c = Clip();
    if (!playing_ || !c) return;
    const double frames = static_cast<double>(c->Frames());
    if (pitch <= 0.0f || frames <= 0.0) return;
    position_ += seconds * pitch * c->frequency;
    if (position_ >= frames) {
        if (loop) {
            // The remainder is kept, so a long step stays in time: 250 in a 100-frame clip becomes
            // 50.
            position_ = std::fmod(position_, frames);
        } else {
            playing_ = false;
            position_ = 0.0;
        }
    }
}

void AudioSource::MixInto(float* out, int frames, int channels, int rate, float gain)
{
    const AudioClip* c = Clip();
    if (!playing_ || !c || rate <= 0 || pitch <= 0.0f) return;
    const std::size_t total = c->Frames();
    const int inCh = c->channels;
    // Clip frames per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz output steps by 0.5.
    const double step = static_cast<double>(pitch) * c->frequency / rate;
    const float g = gain * std::clamp(volume, 0.0f, 1.0f);
    for (int f = 0; f < frames; ++f) {
        if (position_ >= static_cast<double>(total)) {
            if (!loop) {
                playing_ = false;
                position_ = 0.0;
                return;
            }
            position_ = std::fmod(position_, static_cast<double>(total));
        }
        const std::size_t i = static_cast<std::size_t>(position_);
        const float t = static_cast<float>(position_ - static_cast<double>(i));
        std::size_t j = i + 1;
        // The last frame blends into the first when looping, and otherwise into itself, so no read
        // goes past the end.
        if (j >= total) j = loop ? 0 : i;
        for (int ch = 0; ch < channels; ++ch) {
            // Mono feeds every output channel. Otherwise channels map one to one, and outputs
            // beyond the clip's last channel repeat it.
            const int sc = inCh == 1 ? 0 : std::min(ch, inCh - 1);
            const float a = c->samples[i * static_cast<std::size_t>(inCh) + static_cast<std::size_t>(sc)];
            const float b = c->samples[j * static_cast<std::size_t>(inCh) + static_cast<std::size_t>(sc)];
            // Linear blend added to what other sources wrote: position 3.25 takes frame 3 plus a
            // quarter of the way to frame 4.
            out[f * channels + ch] += g * (a + (b - a) * t);
        }
        position_ += step;
    }
    // Settles a voice that ended with the buffer's last frame now, so IsPlaying does not stay true
    // until the next block.
    if (position_ >= static_cast<double>(total)) {
        if (loop)
            position_ = std::fmod(position_, static_cast<double>(total));
        else {
            playing_ = false;
            position_ = 0.0;
        }
    }
}

}  // namespace engine
