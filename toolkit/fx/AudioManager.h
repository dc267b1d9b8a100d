#pragma once
// Varn::Toolkit::AudioManager — switches the sound groups of the mixer and plays
// or cross-fades the music.
//
// The engine's mixer is one process-wide tree of groups; `mixer` names the group at
// its root ("Master"). A group is switched by its exposed volume parameter: 0 dB
// when on, -100 dB (below the mixer's silence level) when off. The listener, when
// set, is the master switch of all sound.
//
// Music: one current source at a time. PlayMusic starts a source at full volume in
// place of the current one; CrossFadeMusic fades the current one out and the new
// one in over `duration` seconds of game time, then stops the old one. The new
// source becomes current at once. A cross-fade that is replaced by another one or
// by PlayMusic is abandoned where it stands: its sources keep the volumes reached
// and the old one is not stopped.
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit {

class AudioManager : public engine::Component {
public:
    ENGINE_COMPONENT(AudioManager)

    /// Volume of a group switched off, in dB.
    static constexpr float kDisabledDb = -100.0f;

    /// The root group of the mixer whose groups are switched.
    std::string mixer = "Master";
    /// Master switch of all sound; optional.
    engine::Ref<engine::AudioListener> listener;
    /// Exposed volume parameter of the sound-effects group.
    std::string sfxVolumeParamName = "SFXVolume";
    /// Exposed volume parameter of the music group.
    std::string musicVolumeParamName = "MusicVolume";

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("mixer", &AudioManager::mixer);
        f.Field("listener", &AudioManager::listener);
        f.Field("sfxVolumeParamName", &AudioManager::sfxVolumeParamName);
        f.Field("musicVolumeParamName", &AudioManager::musicVolumeParamName);
    }

    /// The master switch, then the music group, then the sound-effects group.
    void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
    /// Enables or disables the listener, when there is one.
    void SetMasterEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetSFXEnabled(bool enabled);

    /// Abandons a cross-fade, stops the current music and starts `source` at volume 1.
    void PlayMusic(engine::AudioSource* source);
    /// Fades the current music out and `newSource` in over `duration` seconds of game
    /// time; `newSource` is the current music from the call on.
    void CrossFadeMusic(engine::AudioSource* newSource, float duration);
    /// Stops the current music, if any, and forgets it.
    void StopCurrentMusic();

    /// The music now playing, or none.
    engine::AudioSource* CurrentMusicSource() const { return currentMusicSource.Get(); }
    /// True while a cross-fade runs.
    bool IsCrossFading() const { return crossFadeRoutine; }

private:
    void SetGroupEnabled(const std::string& paramName, bool enabled);
    void StopCrossFade();
    engine::Routine CrossFadeRoutine(engine::Ref<engine::AudioSource> prevSource,
                                     engine::Ref<engine::AudioSource> newSource, float duration);

    engine::Ref<engine::AudioSource> currentMusicSource;
    // The cross-fade runs as this component's only routine; true while it does.
    bool crossFadeRoutine = false;
    engine::Ref<engine::AudioSource> fadingOut_;  // the music the running fade lowers
};

}  // namespace Varn::Toolkit
