// The game's music on the shipped scene: the menu theme fades in behind the main
// menu, a run cross-fades to the play theme, a game over or a victory back to the
// menu's, a revive to the play theme again; a restart keeps the play theme running.
// The music sits under the effects, and the audio switch silences it through the
// mixer. Stepped by hand: the fades follow game time.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopApp.h"
#include "game/app/AppController.h"
#include "game/app/AppSettings.h"
#include "game/app/MusicController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/fx/AudioManager.h"

namespace {

using Theme = MusicController::Theme;

class MusicControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = testing_support::StartShippedGame(folder.Path());
        ASSERT_TRUE(game);
        engine::Scene& scene = game->GetScene();
        music = scene.FindComponent<MusicController>();
        app = scene.FindComponent<AppController>();
        core = scene.FindComponent<CoreController>();
        ASSERT_TRUE(music && app && core);
        audio = music->audioManager.Get();
        menu = music->menuMusic.Get();
        play = music->playMusic.Get();
        ASSERT_TRUE(audio && menu && play);
        ASSERT_NE(menu->Clip(), nullptr);
        ASSERT_NE(play->Clip(), nullptr);
    }
    void TearDown() override { game.reset(); }

    void Frames(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) game->App().Step(1.0 / 60);
    }
    /// Half-way through a fade from `from` to `to`, then at its end.
    void ExpectFade(engine::AudioSource* from, engine::AudioSource* to)
    {
        EXPECT_EQ(audio->CurrentMusicSource(), to);
        Frames(0.75);
        EXPECT_TRUE(audio->IsCrossFading());
        EXPECT_TRUE(to->IsPlaying());
        EXPECT_NEAR(to->volume, 0.5f, 0.1f);
        if (from) {
            EXPECT_TRUE(from->IsPlaying());
            EXPECT_NEAR(from->volume, 0.5f, 0.1f);
        }
        Frames(0.85);
        EXPECT_FALSE(audio->IsCrossFading());
        EXPECT_TRUE(to->IsPlaying());
        EXPECT_EQ(to->volume, 1.0f);
        if (from) {
            EXPECT_FALSE(from->IsPlaying());
        }
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::unique_ptr<engine::DesktopApp> game;
    MusicController* music = nullptr;
    AppController* app = nullptr;
    CoreController* core = nullptr;
    Varn::Toolkit::AudioManager* audio = nullptr;
    engine::AudioSource* menu = nullptr;
    engine::AudioSource* play = nullptr;
};

TEST_F(MusicControllerTest, TheThemesFollowTheRun)
{
    // Two distinct looping themes through the music group, kept under the effects.
    EXPECT_NE(menu->Clip(), play->Clip());
    EXPECT_TRUE(menu->loop && play->loop);
    EXPECT_EQ(menu->outputAudioMixerGroup, "Music");
    EXPECT_EQ(play->outputAudioMixerGroup, "Music");
    EXPECT_LT(engine::AudioMixer::EffectiveGain("Music"), 0.5f * engine::AudioMixer::EffectiveGain("SFX"));
    EXPECT_LT(engine::AudioMixer::EffectiveGain("SFX"), 1.0f);  // the master keeps headroom

    // Start-up: the warm-up behind the main menu fades the menu theme in.
    game->App().Step(1.0 / 60);
    EXPECT_EQ(music->PlayingTheme(), Theme::MENU);
    ExpectFade(nullptr, menu);

    app->Go();  // the main menu's start
    game->App().Step(1.0 / 60);
    EXPECT_EQ(music->PlayingTheme(), Theme::PLAY);
    ExpectFade(menu, play);

    ASSERT_NE(core->CurrentPlayer(), nullptr);
    core->CurrentPlayer()->Die();  // game over
    game->App().Step(1.0 / 60);
    EXPECT_EQ(music->PlayingTheme(), Theme::MENU);
    ExpectFade(play, menu);

    core->Revive();
    game->App().Step(1.0 / 60);
    ExpectFade(menu, play);

    core->GameStateMachine.SetState(&core->GS_WON);  // the win zone reached
    game->App().Step(1.0 / 60);
    ExpectFade(play, menu);

    app->Quit();  // the victory screen's continue: the warm-up keeps the menu theme
    Frames(0.5);
    EXPECT_FALSE(audio->IsCrossFading());
    EXPECT_EQ(audio->CurrentMusicSource(), menu);
    EXPECT_EQ(menu->volume, 1.0f);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(MusicControllerTest, ARestartKeepsThePlayThemeRunning)
{
    game->App().Step(1.0 / 60);  // the first frame warms the saved level up
    app->Go();
    Frames(2);
    ASSERT_EQ(audio->CurrentMusicSource(), play);
    ASSERT_EQ(play->volume, 1.0f);
    app->Restart();  // warm-up and start in one frame
    game->App().Step(1.0 / 60);
    EXPECT_FALSE(audio->IsCrossFading());
    EXPECT_EQ(audio->CurrentMusicSource(), play);
    EXPECT_TRUE(play->IsPlaying());
    EXPECT_EQ(play->volume, 1.0f);
    EXPECT_FALSE(menu->IsPlaying());
}

TEST_F(MusicControllerTest, TheAudioSwitchSilencesTheMusicGroup)
{
    Frames(2);
    const float on = engine::AudioMixer::EffectiveGain("Music");
    EXPECT_GT(on, 0.0f);
    AppSettings::Instance()->AudioEnabled(false);
    EXPECT_EQ(engine::AudioMixer::EffectiveGain("Music"), 0.0f);
    EXPECT_EQ(engine::AudioMixer::EffectiveGain("SFX"), 0.0f);
    app->Go();  // the themes still change, unheard
    Frames(2);
    EXPECT_EQ(audio->CurrentMusicSource(), play);
    AppSettings::Instance()->AudioEnabled(true);
    EXPECT_EQ(engine::AudioMixer::EffectiveGain("Music"), on);
}

TEST(MusicControllerSetupTest, WithoutACoreItSaysSoAndStaysSilent)
{
    engine::LogCapture log;
    engine::Application app;
    engine::Object* o = app.GetScene().CreateObject("Music");
    o->SetActive(false);
    auto* music = o->AddComponent<MusicController>();
    o->SetActive(true);
    app.Step(1.0 / 60);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"MusicController Music has no coreGame: the music does not follow the game"});
    EXPECT_EQ(music->PlayingTheme(), Theme::NONE);
}

}  // namespace
