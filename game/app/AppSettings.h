#pragma once
// AppSettings: the player's two settings, vibration and audio, kept in the saved
// record and applied to the haptics facade and the audio manager.
//
// On creation (InitInstance) the stored values are applied: VibrationManager::Enabled,
// then, when an audio manager is set, SetSFXEnabled and SetMusicEnabled. Reading a
// setting may be the record's first use, which loads (or creates) the saved file.
// Writing one applies it, stores it in the record and saves. Without an audio manager
// the audio setting is only stored; without a saved-data controller the settings read
// as on and writing one only applies it (logged once).
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/UniqueInstance.h"

class SavedDataController;
namespace Varn::Toolkit {
class AudioManager;
}

class AppSettings final : public Varn::Toolkit::UniqueInstance<AppSettings> {
public:
    ENGINE_COMPONENT(AppSettings)

    engine::Ref<SavedDataController> savedDataController;
    engine::Ref<Varn::Toolkit::AudioManager> audioManager;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("savedDataController", &AppSettings::savedDataController);
        f.Field("audioManager", &AppSettings::audioManager);
    }

    bool VibrationsEnabled() const;
    void VibrationsEnabled(bool value);
    bool AudioEnabled() const;
    void AudioEnabled(bool value);

protected:
    void InitInstance() override;

private:
    SavedDataController* Saved() const;
    mutable bool reportedMissingSaved_ = false;
};
