#pragma once
// MusicController: the game's music, a menu theme and a play theme cross-faded by the
// audio manager as the run goes.
//
// The core's events choose the theme: a warm-up (the main menu showing), a victory
// and a game over want the menu theme; a run starting and a revive want the play
// theme. The choice is applied once a frame (LateUpdate), so a restart (a warm-up and
// a start in the same frame) keeps the play theme running instead of fading it out
// and back in. A theme that is already the current music is left alone; the first
// theme fades in from silence. Both sources are authored in the scene (looping, not
// playing on creation, routed to the music group); the music group's level and the
// player's audio switch (AppSettings, through the mixer's exposed parameter) decide
// how loud they are heard, so nothing here looks at the settings.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

class CoreController;
namespace Varn::Toolkit {
class AudioManager;
}

class MusicController final : public engine::Component {
public:
    ENGINE_COMPONENT(MusicController)

    enum class Theme { NONE, MENU, PLAY };

    engine::Ref<CoreController> coreGame;
    engine::Ref<Varn::Toolkit::AudioManager> audioManager;
    /// Played while the main menu, the victory or the game over screen shows.
    engine::Ref<engine::AudioSource> menuMusic;
    /// Played during a run.
    engine::Ref<engine::AudioSource> playMusic;
    /// Seconds of game time a change of theme takes.
    float crossFadeDuration = 1.5f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("coreGame", &MusicController::coreGame);
        f.Field("audioManager", &MusicController::audioManager);
        f.Field("menuMusic", &MusicController::menuMusic);
        f.Field("playMusic", &MusicController::playMusic);
        f.Field("crossFadeDuration", &MusicController::crossFadeDuration);
    }

    /// The theme the events asked for last (NONE before the first).
    Theme WantedTheme() const { return wanted_; }
    /// The theme last handed to the audio manager.
    Theme PlayingTheme() const { return playing_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::AudioSource* SourceOf(Theme theme) const;

    Theme wanted_ = Theme::NONE;
    Theme playing_ = Theme::NONE;
    engine::Subscription warmup_, started_, won_, over_, revived_;
};
