/*
 * Checks the audio manager's volume switches, its single current music and its cross fades. The
 * switches are read back from the global mixer and the listener, the music from each source's
 * volume and playing state. Fades advance only with frames, so the tests run Steps with 0.25 s
 * frames and can name the exact volume after each one. Starting other music during a fade must
 * leave no earlier source sounding.
 */
#include <string>

#include <gtest/gtest.h>

#include "FxFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "toolkit/fx/AudioManager.h"

namespace fx_test {
namespace {

using Varn::Toolkit::AudioManager;

class AudioManagerTest : public FxTest {
protected:
    AudioManagerTest()
    {
        engine::Object* o = scene.CreateObject("Audio");
        listener = o->AddComponent<engine::AudioListener>();
        manager = o->AddComponent<AudioManager>();
        manager->listener = listener;
    }
    // Play on awake is off so that only the manager starts the source, and looping keeps the end
    // of the clip from being mistaken for a stop.
    engine::AudioSource* Music(const std::string& name)
    {
        auto* s = scene.CreateObject(name)->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->clip = Clip("music");
        return s;
    }
    static float Db(const std::string& parameter)
    {
        // A start value that no test expects, so a lookup that leaves it untouched also fails the
        // caller's comparison.
        float db = 1234;
        EXPECT_TRUE(engine::AudioMixer::GetFloat(parameter, db));
        return db;
    }

    engine::AudioListener* listener = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SwitchesSetTheGroupVolumesAndTheListener)
{
    manager->SetSFXEnabled(false);
    EXPECT_EQ(Db("SFXVolume"), -100.0f);
    EXPECT_EQ(Db("MusicVolume"), 0.0f);
    // By the usual formula -100 dB is a gain of 0.00001, so the exact 0 requires the mixer to
    // treat this level as full silence.
    EXPECT_EQ(engine::AudioMixer::EffectiveGain("SFX"), 0.0f);
    manager->SetSFXEnabled(true);
    EXPECT_EQ(Db("SFXVolume"), 0.0f);
    EXPECT_EQ(engine::AudioMixer::EffectiveGain("SFX"), 1.0f);

    struct Case {
        bool master, sfx, music;
    };
    // The cases run in a row on one manager: the second flips all three switches of the first, the
    // third only the effects. The master switch acts on the listener, which is why MasterVolume
    // stays at 0 dB throughout.
    for (const Case c : {Case{false, true, false}, Case{true, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.master << c.sfx << c.music);
        manager->Setup(c.master, c.sfx, c.music);
        EXPECT_EQ(listener->Enabled(), c.master);
        EXPECT_EQ(Db("SFXVolume"), c.sfx ? 0.0f : -100.0f);
        EXPECT_EQ(Db("MusicVolume"), c.music ? 0.0f : -100.0f);
        EXPECT_EQ(Db("MasterVolume"), 0.0f);
    }

    // The last case left the listener enabled, so it would show if the manager still reached it.
    manager->listener = nullptr;
    manager->SetMasterEnabled(false);  // nothing to switch
    EXPECT_TRUE(listener->Enabled());
}

TEST_F(AudioManagerTest, PlayMusicReplacesTheCurrentOne)
{
    engine::AudioSource* a = Music("A");
    engine::AudioSource* b = Music("B");
    // A volume other than 1 shows that PlayMusic sets full volume itself.
    b->volume = 0.2f;
    manager->PlayMusic(a);
    EXPECT_TRUE(a->IsPlaying());
    manager->PlayMusic(b);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->volume, 1.0f);
    EXPECT_EQ(manager->CurrentMusicSource(), b);
    manager->StopCurrentMusic();
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(manager->CurrentMusicSource(), nullptr);
}

// Frames of 0.25 s (exact in binary): over 2 s the volumes move by 1/8 a frame; the
// old music stops when the fade is over and the new one keeps the last volume set.
TEST_F(AudioManagerTest, CrossFadeMovesBothVolumesOverGameTimeThenStopsTheOldMusic)
{
    engine::AudioSource* a = Music("A");
    engine::AudioSource* b = Music("B");
    manager->PlayMusic(a);
    manager->CrossFadeMusic(b, 2.0f);
    // The new music counts as current from the start of the fade, not from its end.
    EXPECT_EQ(manager->CurrentMusicSource(), b);
    EXPECT_TRUE(manager->IsCrossFading());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(a->volume, 1.0f);
    EXPECT_EQ(b->volume, 0.0f);
    // After frame 3, for example, the volumes are 0.625 and 0.375. The eighth frame is checked
    // apart because the old source stops in it.
    for (int frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE(frame);
        Steps(1, 0.25);
        EXPECT_FLOAT_EQ(a->volume, 1.0f - frame / 8.0f);
        EXPECT_FLOAT_EQ(b->volume, frame / 8.0f);
        EXPECT_TRUE(a->IsPlaying());
        EXPECT_TRUE(manager->IsCrossFading());
    }
    Steps(1, 0.25);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FLOAT_EQ(b->volume, 1.0f);  // ends at full volume
    EXPECT_FALSE(manager->IsCrossFading());
}

TEST_F(AudioManagerTest, CrossFadeStandsStillAtTimeScaleZero)
{
    engine::AudioSource* a = Music("A");
    engine::AudioSource* b = Music("B");
    manager->PlayMusic(a);
    manager->CrossFadeMusic(b, 1.0f);
    Steps(1, 0.25);
    engine::Time::SetTimeScale(0.0f);
    // Two seconds of frames would finish the one-second fade if it ran on unscaled time.
    Steps(8, 0.25);
    EXPECT_FLOAT_EQ(a->volume, 0.75f);
    EXPECT_TRUE(manager->IsCrossFading());
    engine::Time::SetTimeScale(1.0f);
    // The fade has 0.75 s left, which is three frames; the fourth is slack.
    Steps(4, 0.25);
    EXPECT_FALSE(a->IsPlaying());
}

// A fade that is given up stops the music it was lowering: nothing plays on at a
// partial volume behind the new music.
TEST_F(AudioManagerTest, AnAbandonedCrossFadeStopsTheMusicItWasLowering)
{
    engine::AudioSource* a = Music("A");
    engine::AudioSource* b = Music("B");
    engine::AudioSource* c = Music("C");
    manager->PlayMusic(a);
    manager->CrossFadeMusic(b, 2.0f);
    // Halfway through the fade, with both sources at half volume.
    Steps(4, 0.25);
    manager->PlayMusic(c);
    EXPECT_FALSE(manager->IsCrossFading());
    // Runs past the second that was left, so a fade still at work would show in the volumes or
    // playing states.
    Steps(8, 0.25);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_EQ(c->volume, 1.0f);

    // A new fade in the middle of one: the first fade's old music stops, its new
    // music is faded out by the second.
    manager->CrossFadeMusic(a, 2.0f);
    Steps(4, 0.25);
    // A had reached 0.5 on its way up. The second fade puts it back to 1 and lowers it from there,
    // since a fade starts its old music at full volume.
    manager->CrossFadeMusic(b, 1.0f);
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(a->volume, 1.0f);
    Steps(6, 0.25);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->volume, 1.0f);
}

TEST_F(AudioManagerTest, CrossFadeWithMissingSourcesSkipsThem)
{
    engine::AudioSource* b = Music("B");
    manager->CrossFadeMusic(b, 0.5f);  // nothing playing before
    Steps(3, 0.25);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(manager->IsCrossFading());

    manager->CrossFadeMusic(nullptr, 0.5f);  // fade the current one out to nothing
    // Nothing is current any more, though B goes on sounding until its fade ends.
    EXPECT_EQ(manager->CurrentMusicSource(), nullptr);
    // One frame is half of the 0.5 s fade.
    Steps(1, 0.25);
    EXPECT_FLOAT_EQ(b->volume, 0.5f);
    Steps(2, 0.25);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace fx_test
