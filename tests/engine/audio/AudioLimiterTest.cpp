/*
 * Checks the limiter on its own, then the levels and limiter as they act inside the mixer. The
 * first tests feed synthetic sums and bursts straight to a local AudioLimiter and compare output
 * with input. The later ones use a fixture with a scene, a listener and constant-valued clips, so
 * each expected sample can be worked out by hand from the dB levels. AudioMixer and the master
 * limiter are global state, which is why the fixture resets both before and after each test. The
 * last test reads settings from JSON and applies them to those same globals.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;
constexpr float kPi = 3.14159265f;

// `sources` sines of `amplitude` summed (as the mixer would), `seconds` long, stereo,
// each at its own frequency and phase so their peaks meet now and then.
std::vector<float> Sum(int sources, float amplitude, float seconds)
{
    // Counted in frames, while the buffer holds two floats per frame: 0.5 s gives 24000 frames and
    // 48000 floats.
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    for (int s = 0; s < sources; ++s) {
        // Multiples of 117.7 Hz; even the 200th source, at 23540 Hz, stays under half of kRate.
        const float hz = 110.0f * static_cast<float>(s + 1) * 1.07f;
        for (int f = 0; f < frames; ++f) {
            const float v = amplitude * std::sin(2 * kPi * hz * static_cast<float>(f) / kRate + 0.3f * s);
            out[static_cast<size_t>(f) * 2] += v;
            out[static_cast<size_t>(f) * 2 + 1] += v;
        }
    }
    return out;
}

// Worked out apart from AudioMixer::DbToLinear, so the expected gains don't lean on the code under
// test. -6 dB gives about 0.501 and -26 dB about 0.050. It has no cut to zero at -80 dB.
float DbToLinearForTest(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Largest absolute sample, 0 for an empty buffer. A NaN is passed over, since std::max keeps p
// when the comparison is false, so NaN has to be checked some other way.
float Peak(const std::vector<float>& v)
{
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

}  // namespace

TEST(AudioLimiterTest, LoudSumsStayInRangeAndQuietSignalsPassUnchanged)
{
    struct Case {
        const char* what;
        int sources;
        float amplitude;
        float maxChange;  // largest |out - in| allowed; < 0: loud, checked for range only
    };
    const Case cases[] = {
        {"one quiet sine", 1, 0.3f, 1e-6f},
        {"four quiet sines", 4, 0.1f, 1e-6f},  // peaks up to 0.4, under the knee
        {"one sine just over the knee", 1, 0.55f, 0.03f},
        {"one full-scale sine", 1, 1.0f, -1},
        {"eight loud effects", 8, 0.7f, -1},
        {"thirty-two loud effects", 32, 0.9f, -1},
        {"a wall of sound", 200, 1.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioLimiter limiter;
        const std::vector<float> in = Sum(c.sources, c.amplitude, 0.5f);
        std::vector<float> out = in;
        // In device-sized blocks: the envelope carries over from one to the next.
        for (size_t at = 0; at < out.size(); at += 2 * 1024)
            limiter.Process(out.data() + at, static_cast<int>(std::min<size_t>(1024, (out.size() - at) / 2)), 2, kRate);
        EXPECT_LE(Peak(out), limiter.ceiling);
        float change = 0;
        bool signFlip = false;
        for (size_t i = 0; i < in.size(); ++i) {
            // Compared sample by sample with the untouched input, so any delay added by the
            // limiter would show up here as a change.
            change = std::max(change, std::fabs(out[i] - in[i]));
            // Gain only: a sample never changes sign (no wrap-around).
            if (in[i] * out[i] < 0) signFlip = true;
        }
        EXPECT_FALSE(signFlip);
        if (c.maxChange >= 0) {
            EXPECT_LE(change, c.maxChange);
        } else {
            // Without this a limiter that simply muted loud input would pass the range check.
            EXPECT_GT(Peak(out), 0.6f) << "a loud sum stays loud";
        }
    }
}

TEST(AudioLimiterTest, GainRecoversAfterAPeakAndBadSamplesAreSilenced)
{
    AudioLimiter limiter;
    std::vector<float> burst(2 * 480, 4.0f);  // 10 ms far over full scale
    limiter.Process(burst.data(), 480, 2, kRate);
    EXPECT_LE(Peak(burst), limiter.ceiling);
    // Holding 4.0 at or under a ceiling of 1 takes a gain of 0.25 or less.
    EXPECT_LT(limiter.LastGain(), 0.3f);

    std::vector<float> quiet(2 * kRate, 0.2f);  // then one second under the knee
    limiter.Process(quiet.data(), kRate, 2, kRate);
    // The gain has to carry over from the previous call: at unity this sample would be 0.2, and
    // below 0.1 means a gain still under one half.
    EXPECT_LT(quiet[0], 0.1f);            // still held down just after the burst
    EXPECT_FLOAT_EQ(quiet.back(), 0.2f);  // back to unity once released
    // Compared exactly: the release must land on 1 and not just creep towards it, or quiet sound
    // would stay slightly altered.
    EXPECT_EQ(limiter.LastGain(), 1.0f);

    // Two stereo frames. The 0.1 shares a frame with an infinity and must come out untouched, so a
    // bad sample may neither spread to its neighbour nor pull the gain down.
    std::vector<float> bad = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.1f};
    limiter.Process(bad.data(), 2, 2, kRate);
    EXPECT_EQ(bad, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.1f}));

    // Settings out of range are brought back: the output still stays within full scale.
    limiter.Reset();
    // Both values lie above full scale and the knee is above the ceiling, so neither their range
    // nor their order can be relied on.
    limiter.ceiling = 3.0f;
    limiter.knee = 5.0f;
    std::vector<float> loud = Sum(16, 1.0f, 0.1f);
    limiter.Process(loud.data(), static_cast<int>(loud.size() / 2), 2, kRate);
    EXPECT_LE(Peak(loud), 1.0f);

    // The knee curve: straight up to the knee, then bending under the ceiling.
    AudioLimiter curve;
    EXPECT_EQ(curve.Curve(0.25f), 0.25f);
    EXPECT_EQ(curve.Curve(curve.knee), curve.knee);
    // Carries the previous result through the loop, so each level is checked against the one
    // before it, starting from the knee.
    float last = curve.knee;
    EXPECT_GT(curve.Curve(0.6f), curve.knee);
    for (float level : {0.6f, 0.8f, 1.0f, 2.0f, 10.0f, 1000.0f}) {
        EXPECT_GE(curve.Curve(level), last) << level;  // rising, flat once at the ceiling in floats
        EXPECT_LE(curve.Curve(level), curve.ceiling) << level;
        last = curve.Curve(level);
    }
}

namespace {

// Starts each test with default levels, a fresh limiter and an enabled listener, without which the
// mix is silent.
class MixerHeadroomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioMixer::Reset();
        // Assigning a new limiter replaces its settings along with any gain still held from an
        // earlier test.
        Audio::MasterLimiter() = AudioLimiter{};
        Audio::Init(true);
        scene.CreateObject("Listener")->AddComponent<AudioListener>();
    }
    void TearDown() override
    {
        AudioMixer::Reset();
        Audio::MasterLimiter() = AudioLimiter{};
    }
    // Starts a one-second mono clip of a single value. Mixing at 1000 Hz, the clip's own rate,
    // takes one clip sample per output frame, so the output depends on gains alone.
    AudioSource* Constant(float value, const std::string& group)
    {
        auto clip = std::make_shared<AudioClip>();
        clip->channels = 1;
        clip->frequency = 1000;
        clip->samples.assign(1000, value);
        auto* s = scene.CreateObject("Source")->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->outputAudioMixerGroup = group;
        s->Play();
        return s;
    }

    Scene scene;
};

}  // namespace

TEST_F(MixerHeadroomTest, LevelsSitUnderTheSwitchesAndTheSumIsLimited)
{
    ASSERT_TRUE(AudioMixer::SetLevel("Master", -6.0f));
    ASSERT_TRUE(AudioMixer::SetLevel("Music", -20.0f));
    EXPECT_FALSE(AudioMixer::SetLevel("Nowhere", -6.0f));
    EXPECT_EQ(AudioMixer::GetLevel("Music"), -20.0f);
    EXPECT_NEAR(AudioMixer::EffectiveGain("SFX"), DbToLinearForTest(-6.0f), 1e-6);
    // Levels add up in dB along the path to Master: -20 and -6 make -26. SFX has no level of its
    // own and gets only the -6.
    EXPECT_NEAR(AudioMixer::EffectiveGain("Music"), DbToLinearForTest(-26.0f), 1e-6);
    // The player's switch silences a group whatever its level.
    AudioMixer::SetLevel("Music", 24.0f);
    // Anything at or below -80 dB becomes a gain of exactly 0, so the +24 dB level has nothing
    // left to raise.
    AudioMixer::SetFloat("MusicVolume", -100.0f);
    EXPECT_EQ(AudioMixer::EffectiveGain("Music"), 0.0f);
    AudioMixer::SetFloat("MusicVolume", 0.0f);
    AudioMixer::SetLevel("Music", -20.0f);

    // One quiet effect: only the master level applies.
    AudioSource* one = Constant(0.5f, "SFX");
    std::vector<float> out(2 * 64);
    Audio::Mix(out.data(), 64, 2, 1000);
    // 0.5 times 0.501 is about 0.25, low enough for the limiter to leave it alone.
    EXPECT_NEAR(out[0], 0.5f * DbToLinearForTest(-6.0f), 1e-6);
    // Stopped so that it doesn't add to the next sum.
    one->Stop();

    // Twenty-four full-scale effects at once: summed far past full scale, limited.
    for (int i = 0; i < 24; ++i) Constant(i % 2 ? 1.0f : -0.9f, "SFX");
    Audio::Mix(out.data(), 64, 2, 1000);
    for (float v : out) {
        ASSERT_LE(std::fabs(v), 1.0f);
        ASSERT_GT(v, 0.5f);  // the sum is positive and stays loud (no wrap-around)
    }
}

TEST_F(MixerHeadroomTest, SettingsApplyTheAuthoredLevelsAndRefuseBadOnes)
{
    // Reads JSON text into the settings and returns the collected errors as strings; an empty list
    // means the text was accepted.
    auto read = [](AudioMixerSettings& settings, const char* text) {
        ReadContext ctx;
        ctx.file = "scenes/Main.json";
        ReadFields(settings, Json::parse(text), ctx);
        std::vector<std::string> out;
        for (const auto& e : ctx.errors) out.push_back(e.ToString());
        return out;
    };
    auto* settings = scene.CreateObject("Mixer")->AddComponent<AudioMixerSettings>();
    EXPECT_EQ(read(*settings, R"({"levels": [{"group": "Master", "level": -3}, {"group": "Music", "level": -10}],
                                   "limiter": {"knee": 0.4, "ceiling": 0.9, "release": 0.2}})"),
              std::vector<std::string>{});
    // The getters below ask the global mixer and limiter, which take the values from the component
    // here.
    settings->Apply();
    EXPECT_EQ(AudioMixer::GetLevel("Master"), -3.0f);
    EXPECT_EQ(AudioMixer::GetLevel("Music"), -10.0f);
    // A group the JSON doesn't list stays at 0 dB.
    EXPECT_EQ(AudioMixer::GetLevel("SFX"), 0.0f);
    EXPECT_EQ(Audio::MasterLimiter().knee, 0.4f);
    EXPECT_EQ(Audio::MasterLimiter().ceiling, 0.9f);
    EXPECT_EQ(Audio::MasterLimiter().release, 0.2f);

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"levels": [{"group": "Voices", "level": -3}]})", "/levels/0: group: no mixer group \"Voices\""},
        {R"({"levels": [{"group": "Music", "level": -200}]})",
         "/levels/0: level: expected a level in dB from -80 to 24"},
        {R"({"limiter": {"ceiling": 1.5}})", "/limiter: ceiling: expected a level above 0, at most 1"},
        {R"({"limiter": {"knee": 0.99, "ceiling": 0.9}})",
         "/limiter: knee: expected a level from 0 to below the ceiling"},
        {R"({"limiter": {"release": -1}})", "/limiter: release: expected 0 to 10 seconds"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so a ceiling or knee read earlier can't affect the next
        // check.
        AudioMixerSettings bad;
        const std::vector<std::string> errors = read(bad, c.text);
        // Exactly one error, and an ASSERT because the lines below index errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // rfind with position 0 is a starts-with test: the message must open with the file name.
        EXPECT_EQ(errors[0].rfind("scenes/Main.json", 0), 0u) << errors[0];
    }
}
