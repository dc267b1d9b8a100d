#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Params {
    float knee;
    float ceiling;
};

// Out-of-range settings are brought back in range rather than trusted: the mix must
// stay inside full scale whatever the content says.
Params Valid(float knee, float ceiling)
{
    const float c = std::isfinite(ceiling) ? std::clamp(ceiling, 0.01f, 1.0f) : 1.0f;
    const float k = std::isfinite(knee) ? std::clamp(knee, 0.0f, c * 0.99f) : c * 0.5f;
    return {k, c};
}

}  // namespace

float AudioLimiter::Curve(float level) const
{
    const Params p = Valid(knee, ceiling);
    if (level <= p.knee) return level;
    const float span = p.ceiling - p.knee;
    return p.knee + span * std::tanh((level - p.knee) / span);
}

void AudioLimiter::Process(float* samples, int frames, int channels, int rate)
{
    if (!samples || frames <= 0 || channels <= 0 || rate <= 0) return;
    const Params p = Valid(knee, ceiling);
    const float span = p.ceiling - p.knee;
    const float hold =
        release > 0.0f && std::isfinite(release) ? std::exp(-1.0f / (release * static_cast<float>(rate))) : 0.0f;
    float env = envelope_;
    float gain = 1.0f;
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<std::ptrdiff_t>(f) * channels;
        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch) {
            if (!std::isfinite(frame[ch])) frame[ch] = 0.0f;
            peak = std::max(peak, std::fabs(frame[ch]));
        }
        env = std::max(peak, env * hold);
        gain = 1.0f;
        if (env > p.knee) gain = (p.knee + span * std::tanh((env - p.knee) / span)) / env;
        if (gain != 1.0f)  // the clamp only catches the last bit of rounding
            for (int ch = 0; ch < channels; ++ch) frame[ch] = std::clamp(frame[ch] * gain, -p.ceiling, p.ceiling);
    }
    // Below the smallest normal float the envelope is silence.
    envelope_ = env < 1e-30f ? 0.0f : env;
    lastGain_ = gain;
}

void AudioLimiter::Reset()
{
    envelope_ = 0.0f;
    lastGain_ = 1.0f;
}

}  // namespace engine
