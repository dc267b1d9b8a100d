/*
 * Checks authored levels and limiter settings as they are read, then copies them into the
 * process-wide mixer and the master limiter on Awake. Apply writes absolute values, so calling it
 * again does not accumulate.
 */
#include "engine/audio/AudioMixerSettings.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::AudioMixerSettings)

void AudioMixerLevel::OnAfterDeserialize() const
{
    if (!AudioMixer::HasGroup(group)) throw std::runtime_error("group: no mixer group \"" + group + "\"");
    if (!(std::isfinite(level) && level >= AudioMixer::kSilenceDb && level <= 24.0f))
        throw std::runtime_error("level: expected a level in dB from -80 to 24");
}

void AudioLimiterSettings::OnAfterDeserialize() const
{
    // These tests are negated so that NaN, which fails every comparison, is refused too.
    if (!(ceiling > 0.0f && ceiling <= 1.0f)) throw std::runtime_error("ceiling: expected a level above 0, at most 1");
    if (!(knee >= 0.0f && knee < ceiling))
        throw std::runtime_error("knee: expected a level from 0 to below the ceiling");
    if (!(release >= 0.0f && release <= 10.0f)) throw std::runtime_error("release: expected 0 to 10 seconds");
}

void AudioMixerSettings::Awake()
{
    Apply();
}

void AudioMixerSettings::Apply() const
{
    // An unknown group is logged and skipped; the remaining levels and the limiter are still
    // applied.
    for (const AudioMixerLevel& l : levels)
        if (!AudioMixer::SetLevel(l.group, l.level))
            Log::ErrorAt(&GetObject(), "AudioMixerSettings {0}: no mixer group \"{1}\"", GetName(), l.group);
    // Held across all three writes, so code under the same lock never sees a new knee with an old
    // ceiling.
    Audio::Lock();
    AudioLimiter& master = Audio::MasterLimiter();
    master.knee = limiter.knee;
    master.ceiling = limiter.ceiling;
    master.release = limiter.release;
    Audio::Unlock();
}

}  // namespace engine
