/*
 * Carries the two settings between the saved record, which the getters read, and the systems that
 * act on them. The setters apply a value first and save it afterwards, so the change is felt even
 * when there is nowhere to store it.
 */
#include "game/app/AppSettings.h"

#include "engine/core/Log.h"
#include "game/app/SavedDataController.h"
#include "toolkit/fx/AudioManager.h"
#include "toolkit/vibration/VibrationManager.h"

ENGINE_REGISTER_COMPONENT(AppSettings)

void AppSettings::InitInstance()
{
    // Enabled is a static switch, so vibration needs no reference, while audio is applied only
    // through a manager.
    Varn::Toolkit::Vibration::VibrationManager::Enabled = VibrationsEnabled();
    if (Varn::Toolkit::AudioManager* audio = audioManager.Get()) {
        const bool on = AudioEnabled();
        // One stored flag drives both effects and music; they cannot be set apart here.
        audio->SetSFXEnabled(on);
        audio->SetMusicEnabled(on);
    }
}

SavedDataController* AppSettings::Saved() const
{
    SavedDataController* saved = savedDataController.Get();
    if (!saved && !reportedMissingSaved_) {
        reportedMissingSaved_ = true;
        engine::Log::ErrorAt(&GetObject(), "AppSettings {0} has no savedDataController: settings are not kept",
                             GetName());
    }
    return saved;
}

bool AppSettings::VibrationsEnabled() const
{
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().vibrationEnabled : true;
}

void AppSettings::VibrationsEnabled(bool value)
{
    Varn::Toolkit::Vibration::VibrationManager::Enabled = value;
    if (SavedDataController* saved = Saved()) {
        // The record must hold the new value before SaveData() runs, or the old one would be
        // written.
        saved->SavedData().vibrationEnabled = value;
        saved->SaveData();
    }
}

bool AppSettings::AudioEnabled() const
{
    SavedDataController* saved = Saved();
    return saved ? saved->SavedData().audioEnabled : true;
}

void AppSettings::AudioEnabled(bool value)
{
    if (Varn::Toolkit::AudioManager* audio = audioManager.Get()) {
        audio->SetSFXEnabled(value);
        audio->SetMusicEnabled(value);
    }
    if (SavedDataController* saved = Saved()) {
        saved->SavedData().audioEnabled = value;
        saved->SaveData();
    }
}
