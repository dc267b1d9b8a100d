#pragma once
// AudioMixerSettings: the authored levels of the mixer's groups and the settings of
// the master limiter, applied when the component wakes.
//
// A scene carries one, usually next to the audio manager:
//   {"$type": "AudioMixerSettings",
//    "levels": [{"group": "Master", "level": -3}, {"group": "Music", "level": -12}],
//    "limiter": {"knee": 0.5, "ceiling": 0.98, "release": 0.15}}
// Levels are in dB (see AudioMixer::SetLevel): a master level below 0 dB keeps
// headroom for several effects at once, a music level below the effects' keeps the
// music under them. The exposed parameters (the player's switches) are not touched.
// Content is checked on reading: an unknown group, a level that is not a number
// between -80 and +24 dB, or limiter settings out of range are refused with the field
// named.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

/// One group's authored level.
struct AudioMixerLevel {
    std::string group;
    float level = 0.0f;  // dB

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("group", &AudioMixerLevel::group);
        f.Field("level", &AudioMixerLevel::level);
    }
    void OnAfterDeserialize() const;
};

/// The master limiter's settings (AudioLimiter).
struct AudioLimiterSettings {
    float knee = 0.5f;
    float ceiling = 0.98f;
    float release = 0.15f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("knee", &AudioLimiterSettings::knee);
        f.Field("ceiling", &AudioLimiterSettings::ceiling);
        f.Field("release", &AudioLimiterSettings::release);
    }
    void OnAfterDeserialize() const;
};

class AudioMixerSettings final : public Component {
public:
    ENGINE_COMPONENT(AudioMixerSettings)

    std::vector<AudioMixerLevel> levels;
    AudioLimiterSettings limiter;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("levels", &AudioMixerSettings::levels);
        f.Field("limiter", &AudioMixerSettings::limiter);
    }

    void Awake() override;
    /// Writes the levels into the mixer and the settings into the master limiter.
    void Apply() const;
};

}  // namespace engine
