/*
 * Lets the core's events set a wanted theme and, once a frame, hands a changed choice to the audio
 * manager. The handlers only write wanted_, so of several events in one frame the last one counts.
 */
#include "game/app/MusicController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/core/CoreController.h"
#include "toolkit/fx/AudioManager.h"

ENGINE_REGISTER_COMPONENT(MusicController)

void MusicController::Awake()
{
    CoreController* core = coreGame.Get();
    if (!core) {
        engine::Log::ErrorAt(&GetObject(), "MusicController {0} has no coreGame: the music does not follow the game",
                             GetName());
        // Without subscriptions wanted_ stays NONE, so LateUpdate does nothing.
        return;
    }
    if (!audioManager) engine::Log::ErrorAt(&GetObject(), "MusicController {0} has no audioManager", GetName());
    warmup_ = core->onWarmup.Subscribe([this] { wanted_ = Theme::MENU; });
    won_ = core->onGameWon.Subscribe([this] { wanted_ = Theme::MENU; });
    over_ = core->onGameOver.Subscribe([this] { wanted_ = Theme::MENU; });
    started_ = core->onGameStarted.Subscribe([this] { wanted_ = Theme::PLAY; });
    revived_ = core->onRevive.Subscribe([this] { wanted_ = Theme::PLAY; });
}

void MusicController::OnDestroy()
{
    warmup_.Reset();
    started_.Reset();
    won_.Reset();
    over_.Reset();
    revived_.Reset();
}

engine::AudioSource* MusicController::SourceOf(Theme theme) const
{
    switch (theme) {
        case Theme::MENU:
            return menuMusic.Get();
        case Theme::PLAY:
            return playMusic.Get();
        case Theme::NONE:
            break;
    }
    return nullptr;
}

void MusicController::LateUpdate()
{
    if (wanted_ == playing_) return;
    Varn::Toolkit::AudioManager* audio = audioManager.Get();
    // Leaves playing_ unchanged, so the change is tried again next frame.
    if (!audio) return;
    // Recorded before the source is looked up: a theme without a source is not retried, and the
    // current music goes on.
    playing_ = wanted_;
    engine::AudioSource* source = SourceOf(wanted_);
    if (!source || audio->CurrentMusicSource() == source) return;
    audio->CrossFadeMusic(source, crossFadeDuration);
}
