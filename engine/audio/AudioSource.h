#pragma once
// AudioSource: plays one clip through a mixer group.
//
// Play starts from the beginning; the voice advances at `pitch` times the clip's
// rate and ends after the clip's length (never, with `loop`). Everything mixes 2D:
// spatialBlend is kept for content but not applied. A source that is disabled stops.
// playOnAwake starts it each time it is enabled.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Component.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class AudioSource final : public Component {
public:
    ENGINE_COMPONENT(AudioSource)

    AssetRef<AudioClipAsset> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; 0 or less holds the voice
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;
    std::string outputAudioMixerGroup;  // group name; empty plays through Master

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("clip", &AudioSource::clip);
        f.Field("volume", &AudioSource::volume);
        f.Field("pitch", &AudioSource::pitch);
        f.Field("loop", &AudioSource::loop);
        f.Field("playOnAwake", &AudioSource::playOnAwake);
        f.Field("spatialBlend", &AudioSource::spatialBlend);
        f.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    }

    /// Plays this clip in place of the asset's (code-made or test clips).
    void SetClip(std::shared_ptr<const AudioClip> c);
    /// The clip that plays: the one set by SetClip, else the asset's.
    const AudioClip* Clip() const;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// Seconds into the clip.
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;

    // Driven by the audio core (under its lock).
    void Advance(double seconds);
    void MixInto(float* out, int frames, int channels, int rate, float gain);

private:
    std::shared_ptr<const AudioClip> own_;
    double position_ = 0.0;  // frames into the clip
    bool playing_ = false;
};

}  // namespace engine
