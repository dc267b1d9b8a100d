/*
 * Switches sound groups through mixer parameters and keeps at most one piece of music current,
 * swapping it at once or through a fade routine. The current source, the source being faded out
 * and the running flag are shared between the public calls and the routine. Both PlayMusic and
 * CrossFadeMusic therefore settle a running fade before they touch that state.
 */
#include "toolkit/fx/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit {

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled)
{
    SetMasterEnabled(masterEnabled);
    SetMusicEnabled(musicEnabled);
    SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled)
{
    if (engine::AudioListener* l = listener.Get()) l->SetEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled)
{
    SetGroupEnabled(musicVolumeParamName, enabled);
}

void AudioManager::SetSFXEnabled(bool enabled)
{
    SetGroupEnabled(sfxVolumeParamName, enabled);
}

void AudioManager::SetGroupEnabled(const std::string& paramName, bool enabled)
{
    if (!engine::AudioMixer::HasGroup(mixer)) return;
    engine::AudioMixer::SetFloat(paramName, enabled ? 0.0f : kDisabledDb);
}

void AudioManager::StopCurrentMusic()
{
    if (engine::AudioSource* source = currentMusicSource.Get()) source->Stop();
    currentMusicSource = nullptr;
}

void AudioManager::PlayMusic(engine::AudioSource* source)
{
    // The fade is settled first, so its outgoing source is stopped too; StopCurrentMusic knows
    // only the incoming one.
    StopCrossFade();
    StopCurrentMusic();
    // A null or dead source leaves silence, because the old music has already been stopped.
    if (!engine::IsAlive(source)) return;
    source->volume = 1.0f;
    source->Play();
    currentMusicSource = source;
}

void AudioManager::CrossFadeMusic(engine::AudioSource* newSource, float duration)
{
    StopCrossFade();
    engine::Ref<engine::AudioSource> prev = currentMusicSource;
    currentMusicSource = newSource;
    fadingOut_ = prev;
    // Set before the start so that a routine finishing early can clear it without being
    // overwritten.
    crossFadeRoutine = true;
    StartRoutine(CrossFadeRoutine(prev, newSource, duration));
    // Refused (inactive manager) or already over: nothing runs.
    if (RunningRoutineCount() == 0) crossFadeRoutine = false;
}

void AudioManager::StopCrossFade()
{
    if (!crossFadeRoutine) return;
    // This ends every routine of the component, so a second kind of routine added here would be
    // cut off as well.
    StopAllRoutines();
    crossFadeRoutine = false;
    // A fade given up mid-way: the music it was fading out stops (it would play on
    // at its partial volume for ever), the one it was fading in is at full volume.
    if (engine::AudioSource* out = fadingOut_.Get()) out->Stop();
    fadingOut_ = nullptr;
    if (engine::AudioSource* in = currentMusicSource.Get()) in->volume = 1.0f;
}

engine::Routine AudioManager::CrossFadeRoutine(engine::Ref<engine::AudioSource> prevSource,
                                               engine::Ref<engine::AudioSource> newSource, float duration)
{
    if (newSource) newSource->Play();
    float t = 0.0f;
    while (t < duration) {
        // The loop condition keeps `duration` above zero here. With a duration of 1 and frames of
        // 0.25, k runs through 0, 0.25, 0.5 and 0.75. The sources are tested again on each pass
        // because they may die between frames.
        const float k = t / duration;
        if (prevSource) prevSource->volume = 1.0f - k;
        if (newSource) newSource->volume = k;
        co_await engine::EndOfFrame{};
        t += engine::Time::DeltaTime();
    }
    if (prevSource) prevSource->Stop();
    if (newSource) newSource->volume = 1.0f;  // the loop's last step stops short of it
    fadingOut_ = nullptr;
    crossFadeRoutine = false;
    co_await engine::NextFrame{};
}

}  // namespace Varn::Toolkit

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::AudioManager)
