/*
 * Tests the audio path from file bytes to mixed samples: parsing WAV images, loading a clip asset,
 * playing it through a source and mixing it under the group gains. WAV input is built in memory by
 * MakeWav, and the failure cases patch that image at fixed byte offsets, so its layout must not
 * shift. Playback tests advance time in two ways: Run steps Audio::Update in 1/60 s frames, while
 * Audio::Mix moves sources on by the frames it renders. The mixer is global, so the tests that
 * change it reset it.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

using namespace engine;

namespace {

// Overwrites four bytes of a file image (bounds-checked).
void Put(std::vector<std::uint8_t>& bytes, size_t offset, const char* four)
{
    // at() throws when the offset is outside the image, so a wrong offset fails the test instead
    // of writing past the vector.
    for (size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(four[i]);
}

// A minimal RIFF/WAVE image: fmt chunk, an odd-sized junk chunk (padded), data.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int rate)
{
    // Offsets other tests patch: 8 form type, 20 sample format, 34 bits per sample, 40 junk size,
    // 46 data tag, 54 first sample. Adding or resizing a chunk before the data moves them.
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    // Everything after this size field: "WAVE" 4, fmt chunk 8 + 16, junk chunk 8 + 1 + 1 pad, data
    // header 8, then the samples. Two samples give 50.
    u32(4 + 24 + 10 + 8 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint32_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then below it bytes per frame; the 2 is the size of a 16-bit sample.
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint32_t>(channels * 2));
    u16(16);
    tag("junk");
    // The declared size leaves out the pad byte. A parser that skips only 1 byte would look for
    // the data tag one byte early.
    u32(1);
    b.push_back(0xAB);
    b.push_back(0);  // pad byte
    tag("data");
    u32(dataBytes);
    // The cast keeps the bit pattern of negative samples: -32768 is written as 00 80.
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return b;
}

// Mono clip of one repeated value. The sample count is rounded, not cut, so 0.01 s at 1000 Hz
// gives 10 frames even though 0.01 has no exact float form.
std::shared_ptr<AudioClip> ConstantClip(float seconds, int rate = 1000, float value = 0.5f)
{
    auto c = std::make_shared<AudioClip>();
    c->channels = 1;
    c->frequency = rate;
    c->samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), value);
    return c;
}

// Gives each test its own scene with one enabled listener, over a freshly reset mixer.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioMixer::Reset();
        Audio::Init(true);
        listener = scene.CreateObject("Listener")->AddComponent<AudioListener>();
    }
    void TearDown() override { AudioMixer::Reset(); }

    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip)
    {
        auto* s = scene.CreateObject("Source")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    // Steps the null device in frames of 1/60 s for `seconds`.
    static void Run(double seconds)
    {
        // Time is rounded to whole steps: 0.9 s is 54 updates and 0.05 s is 3. Checks need a
        // margin of more than a step around the expected end.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) Audio::Update(1.0f / 60.0f);
    }

    Scene scene;
    AudioListener* listener = nullptr;
};

}  // namespace

TEST(AudioMixerTest, DecibelParametersAndNestedGroups)
{
    AudioMixer::Reset();
    EXPECT_FLOAT_EQ(AudioMixer::EffectiveGain("SFX"), 1.0f);
    EXPECT_FLOAT_EQ(AudioMixer::DbToLinear(-6.0f), std::pow(10.0f, -0.3f));
    // -80 dB is the floor, where the gain is exactly 0; just above it the sound must still be
    // faintly there.
    EXPECT_EQ(AudioMixer::DbToLinear(-80.0f), 0.0f);
    EXPECT_GT(AudioMixer::DbToLinear(-79.9f), 0.0f);

    ASSERT_TRUE(AudioMixer::SetFloat("MasterVolume", -6.0f));
    ASSERT_TRUE(AudioMixer::SetFloat("SFXVolume", -20.0f));
    float db = 0.0f;
    ASSERT_TRUE(AudioMixer::GetFloat("SFXVolume", db));
    EXPECT_EQ(db, -20.0f);
    // Gains multiply down the group tree: 0.501 for Master times 0.1 for SFX is about 0.050.
    EXPECT_NEAR(AudioMixer::EffectiveGain("SFX"), std::pow(10.0f, -0.3f) * 0.1f, 1e-6);
    EXPECT_NEAR(AudioMixer::EffectiveGain("Music"), std::pow(10.0f, -0.3f), 1e-6);
    EXPECT_NEAR(AudioMixer::EffectiveGain(""), std::pow(10.0f, -0.3f), 1e-6);  // unnamed: Master

    ASSERT_TRUE(AudioMixer::AddGroup("UI", "SFX", "UIVolume"));
    // A second group of the same name is refused, and so is one whose parent doesn't exist.
    EXPECT_FALSE(AudioMixer::AddGroup("UI", "SFX", "Other"));
    EXPECT_FALSE(AudioMixer::AddGroup("Orphan", "Nowhere", "X"));
    ASSERT_TRUE(AudioMixer::SetFloat("UIVolume", -20.0f));
    // Three levels deep: -6, -20 and -20 make -46 dB, a gain of about 0.005.
    EXPECT_NEAR(AudioMixer::EffectiveGain("UI"), std::pow(10.0f, -0.3f) * 0.01f, 1e-7);

    ASSERT_TRUE(AudioMixer::SetFloat("MasterVolume", -100.0f));
    // A zero at Master silences its children, though Music's own volume was never touched.
    EXPECT_EQ(AudioMixer::EffectiveGain("Music"), 0.0f);
    EXPECT_FALSE(AudioMixer::SetFloat("NoSuchVolume", 0.0f));
    EXPECT_FALSE(AudioMixer::GetFloat("NoSuchVolume", db));
    AudioMixer::Reset();
    // Reset drops added groups too, so UI can't leak into later tests.
    EXPECT_FALSE(AudioMixer::HasGroup("UI"));
}

TEST(AudioClipTest, ParsesGeneratedWav)
{
    auto bytes = MakeWav({0, 16384, -32768, 32767, 8192, -8192}, 2, 22050);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::LoadWav(bytes.data(), bytes.size(), clip, &error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frequency, 22050);
    // Six interleaved samples over two channels make 3 frames; Length divides frames, not samples,
    // by the rate.
    ASSERT_EQ(clip.Frames(), 3u);
    // 16-bit values are scaled by 32768: 16384 becomes 0.5, -32768 becomes -1 and -8192 becomes
    // -0.25.
    EXPECT_FLOAT_EQ(clip.samples[1], 0.5f);
    EXPECT_FLOAT_EQ(clip.samples[2], -1.0f);
    EXPECT_FLOAT_EQ(clip.samples[5], -0.25f);
    EXPECT_FLOAT_EQ(clip.Length(), 3.0f / 22050.0f);
}

TEST(AudioClipTest, RefusesBrokenWav)
{
    // Each case but the empty one copies this valid 58-byte image and spoils one thing, so the
    // error can come from nothing else.
    auto good = MakeWav({1, 2}, 1, 8000);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a RIFF/WAVE file"});
    auto notWave = good;
    Put(notWave, 8, "AVI ");
    cases.push_back({"not wave", notWave, "not a RIFF/WAVE file"});
    auto adpcm = good;
    // Low byte of the format tag; 1 is PCM and 2 is ADPCM.
    adpcm[20] = 2;
    cases.push_back({"adpcm", adpcm, "unsupported sample format (PCM 8/16/24/32-bit or 32-bit float)"});
    auto noData = good;
    // With its tag renamed the chunk is skipped like any unknown one, and the parser reaches the
    // end without samples.
    Put(noData, 46, "dat_");
    cases.push_back({"no data", noData, "no data chunk"});
    auto longJunk = good;
    // Sets the low two bytes of the junk size, which now claims 65535 bytes in a 58-byte file.
    longJunk[40] = 0xFF;
    longJunk[41] = 0xFF;
    cases.push_back({"chunk past end", longJunk, "chunk runs past the end of the file"});
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(AudioClip::LoadWav(c.bytes.data(), c.bytes.size(), clip, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// 32-bit float WAVs (found by fuzz_wav): samples past full scale are clipped, and one
// that is not a number (NaN or an infinity, which the mixer would spread into every
// sound playing with it) refuses the file.
TEST(AudioClipTest, FloatWavSamplesStayInRange)
{
    auto floatWav = [](float a, float b) {
        auto bytes = MakeWav({0, 0, 0, 0}, 1, 8000);  // 8 data bytes at offset 54: two floats
        bytes.at(20) = 3;                             // format: IEEE float
        bytes.at(34) = 32;                            // bits per sample
        // Copies the float's bytes as the host holds them, which matches the file's order on a
        // little-endian machine.
        std::memcpy(&bytes.at(54), &a, 4);
        std::memcpy(&bytes.at(58), &b, 4);
        return bytes;
    };
    AudioClip clip;
    std::string error;
    auto loud = floatWav(2.5f, -0.5f);
    ASSERT_TRUE(AudioClip::LoadWav(loud.data(), loud.size(), clip, &error)) << error;
    ASSERT_EQ(clip.samples.size(), 2u);
    EXPECT_EQ(clip.samples[0], 1.0f);
    EXPECT_EQ(clip.samples[1], -0.5f);

    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        // Starts from a loaded clip, so a parser that wrote into its output before refusing the
        // file would change the samples compared below.
        AudioClip kept = clip;
        // The first float is valid and the second is not, which is why the message names sample 1:
        // the index counts from 0.
        auto bytes = floatWav(0.25f, bad);
        EXPECT_FALSE(AudioClip::LoadWav(bytes.data(), bytes.size(), kept, &error)) << bad;
        EXPECT_EQ(error, "32-bit float sample 1 is not a finite number");
        EXPECT_EQ(kept.samples, clip.samples) << "a refused file leaves the clip as it was";
    }
}

TEST(AudioClipAssetTest, PathsMustStayInsideTheContentFolder)
{
    // Two dots inside a name and a lone dot segment are harmless; only a segment that is exactly
    // ".." climbs.
    for (const char* ok : {"audio/hit.wav", "a..b/c.wav", "x/./y.wav"})
        EXPECT_TRUE(engine::Assets::IsInsideContentRoot(ok)) << ok;
    // Also refused are an empty path, absolute and drive paths, and ".." between backslashes,
    // whichever platform runs the test.
    for (const char* bad : {"", "/etc/passwd", "../secret.wav", "audio/../../x.wav", "a\\..\\b.wav", "C:/x.wav", ".."})
        EXPECT_FALSE(engine::Assets::IsInsideContentRoot(bad)) << bad;
    AudioClipAsset a;
    a.file = "../outside.wav";
    // The asset applies the same rule while it is being read, before any clip is loaded.
    EXPECT_THROW(a.OnAfterDeserialize(), std::runtime_error);
}

TEST_F(AudioFixture, NullDeviceEndsPlaybackAfterTheClipLength)
{
    struct Case {
        float pitch;
        bool loop;
        double playingAt;
        double stoppedAt;  // < 0: still playing long after
    };
    // A one-second clip lasts 1 / pitch seconds: 0.5 at pitch 2 and 2 at pitch 0.5. The two times
    // sit 0.1 s either side of that end.
    const Case cases[] = {
        {1.0f, false, 0.9, 1.1}, {2.0f, false, 0.4, 0.6}, {0.5f, false, 1.9, 2.1}, {1.0f, true, 0.9, -1}};
    for (const Case& c : cases) {
        AudioSource* s = MakeSource(ConstantClip(1.0f));
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        ASSERT_TRUE(s->IsPlaying());
        Run(c.playingAt);
        EXPECT_TRUE(s->IsPlaying()) << "pitch " << c.pitch;
        // Runs only the remainder, so the total is stoppedAt, or 3.5 s for the looping case, more
        // than three passes of the clip.
        Run((c.stoppedAt < 0 ? 3.5 : c.stoppedAt) - c.playingAt);
        EXPECT_EQ(s->IsPlaying(), c.stoppedAt < 0) << "pitch " << c.pitch << " loop " << c.loop;
        // Needed for the looping source, which would otherwise play on beside the next case.
        s->Stop();
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST_F(AudioFixture, DisabledSourceStopsAndPlayOnAwakeStartsOnEnable)
{
    auto* s = scene.CreateObject("Source")->AddComponent<AudioSource>();
    EXPECT_FALSE(s->IsPlaying());  // no clip: nothing to play
    s->SetClip(ConstantClip(1.0f));
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();  // refused while disabled
    EXPECT_FALSE(s->IsPlaying());
    // No Play call here: enabling alone must start the source, and the Play refused above isn't
    // what is being tested.
    s->SetEnabled(true);  // playOnAwake
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioFixture, MixAppliesGainsAndListenerSwitch)
{
    AudioSource* s = MakeSource(ConstantClip(1.0f, 1000, 0.5f));
    s->volume = 0.5f;
    s->outputAudioMixerGroup = "SFX";
    s->Play();
    // Filled with 9 to show that Mix overwrites the buffer and doesn't add to what is there.
    std::vector<float> out(2 * 64, 9.0f);
    Audio::Mix(out.data(), 64, 2, 1000);
    // Clip 0.5 times volume 0.5, equal on both channels as the clip is mono.
    for (float v : out) ASSERT_FLOAT_EQ(v, 0.25f);

    AudioMixer::SetFloat("SFXVolume", -20.0f);
    Audio::Mix(out.data(), 64, 2, 1000);
    EXPECT_NEAR(out[0], 0.025f, 1e-6);
    AudioMixer::SetFloat("SFXVolume", 0.0f);

    listener->SetEnabled(false);
    Audio::Mix(out.data(), 64, 2, 1000);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(s->IsPlaying());  // time still passes unheard
    // One channel here, so 900 floats are 900 frames; the stereo calls above took 64 frames each
    // from 128 floats.
    std::vector<float> rest(900);
    Audio::Mix(rest.data(), 900, 1, 1000);
    EXPECT_FALSE(s->IsPlaying());  // 64*3 + 900 frames > 1000

    listener->SetEnabled(true);
    AudioMixer::SetFloat("MasterVolume", -100.0f);
    // The clip has run out by now, so it has to be started again; otherwise the silence below
    // would prove nothing about the master volume.
    s->Play();
    Audio::Mix(out.data(), 64, 2, 1000);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(AudioFixture, MixStopsAtTheEndOfAClipAndLoopsWhenAsked)
{
    AudioSource* s = MakeSource(ConstantClip(0.01f, 1000, 0.4f));  // 10 frames, under the limiter's knee
    s->Play();
    std::vector<float> out(16);
    Audio::Mix(out.data(), 16, 1, 1000);
    // Frame 9 is the clip's last and frame 10 must be silent, so the end falls inside a single Mix
    // call.
    EXPECT_EQ(out[9], 0.4f);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_FALSE(s->IsPlaying());

    s->loop = true;
    s->Play();
    Audio::Mix(out.data(), 16, 1, 1000);
    // 16 frames from a 10-frame clip: the read position wraps after frame 9 and the last 6 come
    // from a second pass with no gap.
    for (float v : out) ASSERT_EQ(v, 0.4f);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioFixture, ClipAssetLoadsUnderTheContentRootAndPlays)
{
    namespace fs = std::filesystem;
    // The content root is global, so the old one is kept and put back at the end.
    const std::string saved = Assets::ContentRoot();
    const fs::path dir = fs::temp_directory_path() / "tf_audio_content";
    // Clears what an earlier run may have left, so only the files written here can be loaded.
    fs::remove_all(dir);
    fs::create_directories(dir / "audio");
    auto wav = MakeWav(std::vector<std::int16_t>(4410, 1000), 1, 44100);  // 0.1 s
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the asset is loaded.
    std::ofstream(dir / "audio" / "t.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // The path inside the JSON is relative to the content root, not to the JSON file's own folder.
    std::ofstream(dir / "audio" / "t.json") << R"({"$type": "AudioClipAsset", "file": "audio/t.wav"})";
    Assets::SetContentRoot(dir.string());
    std::vector<ContentError> errors;
    auto asset = Assets::Load<AudioClipAsset>("audio/t.json", &errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_TRUE(asset->Clip());
    EXPECT_FLOAT_EQ(asset->Clip()->Length(), 0.1f);

    auto* s = scene.CreateObject("Source")->AddComponent<AudioSource>();
    // Sets the asset reference instead of calling SetClip, so Play has to find the clip through
    // the asset.
    s->clip = AssetRef<AudioClipAsset>(asset, "audio/t.json");
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Run(0.05);
    EXPECT_TRUE(s->IsPlaying());
    // 3 updates before and 6 now make 0.15 s, past the clip's 0.1 s.
    Run(0.1);
    EXPECT_FALSE(s->IsPlaying());

    Assets::SetContentRoot(saved);
    fs::remove_all(dir);
}
