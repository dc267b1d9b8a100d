/*
 * Runs the Android vibration code on any machine against a bridge that returns scripted answers
 * and writes each call down as a line of text. A test scripts a device of some API level, asks for
 * vibrations, and compares the recorded lines. The code under test caches the vibrator, the API
 * level, classes and capabilities in static state, so much of what is checked is which calls are
 * not repeated. The base fixture resets that state around each test.
 */
#include <string>
#include <vector>

#include "VibrationFixture.h"

namespace vibration_test {
namespace {

using engine::AndroidHandle;
using engine::AndroidValueText;

// The Android side as a device at `sdk` answers it; handles are made before the
// classes the code looks up, so their numbers are fixed.
class AndroidVibrationManagerTest : public VibrationTest {
protected:
    // Answers are keyed by member name alone. One "getInt" answer therefore serves every field
    // read, and "newInstance" returns the same handle for each array. Call this before the first
    // vibration, since the level is then read and cached.
    void Script(int sdk)
    {
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        bridge->SetResult("mSingleton", activity);
        bridge->SetResult("getSystemService", vibrator);
        bridge->SetResult("getField", field);
        bridge->SetResult("getInt", sdk);
        bridge->SetResult("createOneShot", effect);
        bridge->SetResult("createWaveform", effect);
        bridge->SetResult("newInstance", array);
        bridge->SetResult("TYPE", primitive);
    }

    std::string Text(AndroidHandle h) const { return AndroidValueText(h); }

    /// The calls whose line holds `fragment`.
    std::vector<std::string> CallsWith(const std::string& fragment) const
    {
        // Matches a case-sensitive substring and keeps the order of the calls. "vibrate" finds
        // neither the "vibrator" service name nor "VibrationEffect" on its own.
        std::vector<std::string> out;
        for (const std::string& line : bridge->Calls())
            if (line.find(fragment) != std::string::npos) out.push_back(line);
        return out;
    }

    // These initialisers run in declaration order, after the base class has made `bridge`.
    // Reordering them or adding one changes the handle numbers that the expected lines spell out.
    AndroidHandle activity = bridge->NewHandle();   // #1
    AndroidHandle vibrator = bridge->NewHandle();   // #2
    AndroidHandle field = bridge->NewHandle();      // #3
    AndroidHandle effect = bridge->NewHandle();     // #4
    AndroidHandle array = bridge->NewHandle();      // #5
    AndroidHandle primitive = bridge->NewHandle();  // #6
};

TEST_F(AndroidVibrationManagerTest, FirstVibrationSetsUpOnceThenCostsTheFactoryAndTheVibrate)
{
    Script(26);
    VibrationManager::Vibrate(VibrationManager::SMALL);
    // The field #3 and the version class #8 are released once the level is known, and the effect
    // #4 after it has been played. The vibrator #2 and the effect class #9 are kept, because later
    // pulses use them again.
    EXPECT_EQ(bridge->Calls(),
              (std::vector<std::string>{
                  "FindClass org/libsdl/app/SDLActivity -> #7",
                  "GetStaticObjectField #7 mSingleton Lorg/libsdl/app/SDLActivity; -> #1",
                  "Call #1 getSystemService (Ljava/lang/String;)Ljava/lang/Object; [\"vibrator\"] -> #2",
                  "FindClass android/os/Build$VERSION -> #8",
                  "Call #8 getField (Ljava/lang/String;)Ljava/lang/reflect/Field; [\"SDK_INT\"] -> #3",
                  "Call #3 getInt (Ljava/lang/Object;)I [#0] -> 26",
                  "Release #3",
                  "Release #8",
                  "FindClass android/os/VibrationEffect -> #9",
                  "CallStatic #9 createOneShot (JI)Landroid/os/VibrationEffect; [25L, 64] -> #4",
                  "Call #2 vibrate (Landroid/os/VibrationEffect;)V [#4] -> void",
                  "Release #4",
              }));
    // Forgets the recorded lines but not the scripted answers: createOneShot still returns #4
    // below.
    bridge->Clear();
    // Moves the clock past the fixture's minimum delay of 0.1 s; without it the second pulse could
    // be dropped as too early.
    engine::Time::BeginFrame(0.2);
    VibrationManager::Vibrate(VibrationManager::BIG);
    EXPECT_EQ(bridge->Calls(), (std::vector<std::string>{
                                   "CallStatic #9 createOneShot (JI)Landroid/os/VibrationEffect; [300L, -1] -> #4",
                                   "Call #2 vibrate (Landroid/os/VibrationEffect;)V [#4] -> void",
                                   "Release #4",
                               }));
}

TEST_F(AndroidVibrationManagerTest, BelowLevel26TheOldVibrateTakesTheDurationOnly)
{
    // VibrationEffect exists from API level 26 on, so 25 is the highest level that must take the
    // old route.
    Script(25);
    VibrationManager::Vibrate(VibrationManager::MEDIUM);
    AndroidVibrationManager::CreateOneShot(40);
    EXPECT_EQ(CallsWith("vibrate"),
              (std::vector<std::string>{"Call #2 vibrate (J)V [100L] -> void", "Call #2 vibrate (J)V [40L] -> void"}));
    // Not even the class may be looked up here, as a device of this level does not have it.
    EXPECT_TRUE(CallsWith("VibrationEffect").empty());
    // Answered from the level alone, without asking the vibrator, as the next check confirms.
    EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());
    EXPECT_TRUE(CallsWith("hasAmplitudeControl").empty());
}

TEST_F(AndroidVibrationManagerTest, OneShotWithoutAmplitudeReadsTheDefaultOnce)
{
    Script(26);
    AndroidVibrationManager::CreateOneShot(40, 10);  // the API level is read and cached here
    bridge->SetResult("getInt", -1);                 // from now on getInt reads DEFAULT_AMPLITUDE
    // Drops the lines of the set-up, including its getField for SDK_INT, so the one getField found
    // below can only be the default amplitude.
    bridge->Clear();
    AndroidVibrationManager::CreateOneShot(40);
    AndroidVibrationManager::CreateOneShot(50);
    EXPECT_EQ(CallsWith("getField"),
              (std::vector<std::string>{
                  "Call #9 getField (Ljava/lang/String;)Ljava/lang/reflect/Field; [\"DEFAULT_AMPLITUDE\"] -> #3"}));
    EXPECT_EQ(
        CallsWith("createOneShot"),
        (std::vector<std::string>{"CallStatic #9 createOneShot (JI)Landroid/os/VibrationEffect; [40L, -1] -> #4",
                                  "CallStatic #9 createOneShot (JI)Landroid/os/VibrationEffect; [50L, -1] -> #4"}));
}

TEST_F(AndroidVibrationManagerTest, CapabilitiesAreAskedOnceAndCancelStopsTheVibrator)
{
    Script(30);
    bridge->SetResult("hasVibrator", true);
    bridge->SetResult("hasAmplitudeControl", false);
    // The second round must be served from the cache. Amplitude control answers false, which shows
    // that a negative answer is remembered too.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(AndroidVibrationManager::HasVibrator());
        EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());
    }
    EXPECT_TRUE(AndroidVibrationManager::IsSupport());
    AndroidVibrationManager::Cancel();
    // Set-up calls go to the activity #1 and do not match this filter. The list also shows that
    // IsSupport sent nothing to the vibrator.
    EXPECT_EQ(CallsWith("Call #2"), (std::vector<std::string>{
                                        "Call #2 hasVibrator ()Z [] -> true",
                                        "Call #2 hasAmplitudeControl ()Z [] -> false",
                                        "Call #2 cancel ()V [] -> void",
                                    }));
}

TEST_F(AndroidVibrationManagerTest, WaveformsPassJavaArraysAndDropAmplitudesBelowLevel26)
{
    struct Case {
        int sdk;
        const char* played;
    };
    // #5 appears twice because the scripted newInstance returns one handle for both the timings
    // and the amplitudes. The final -1 is the repeat index, meaning play once.
    const Case cases[] = {
        {26, "CallStatic #12 createWaveform ([J[II)Landroid/os/VibrationEffect; [#5, #5, -1] -> #4"},
        {25, "Call #2 vibrate ([JI)V [#5, -1] -> void"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdk);
        // Without this the second round would keep the cached level 26 and never reach the old
        // route. Clearing the bridge afterwards also drops any line the reset itself produced.
        AndroidVibrationManager::Reset();
        bridge->Clear();
        Script(c.sdk);
        AndroidVibrationManager::CreateWaveform({0, 30, 60, 30}, {0, 255, 0, 128}, -1);
        EXPECT_EQ(CallsWith("setLong").size(), 4u);
        // One setLong per timing; the last writes 30 at index 3.
        EXPECT_EQ(CallsWith("setLong").back(), "CallStatic #9 setLong (Ljava/lang/Object;IJ)V [#5, 3, 30L] -> void");
        EXPECT_EQ(CallsWith(c.played), std::vector<std::string>{c.played});
        // Level 25 has no way to pass amplitudes, so their array is not even filled. That leaves
        // one array to release instead of two.
        EXPECT_EQ(CallsWith("setInt").size(), c.sdk >= 26 ? 4u : 0u);
        // Every array is let go of after the call.
        EXPECT_EQ(CallsWith("Release #5").size(), c.sdk >= 26 ? 2u : 1u);
    }
}

TEST_F(AndroidVibrationManagerTest, WithoutAVibratorServiceNothingIsCalledAndSetUpIsTriedAgain)
{
    Script(26);
    // An empty answer stands for a device that returns no vibrator service.
    bridge->SetResult("getSystemService", std::monostate{});
    AndroidVibrationManager::CreateOneShot(25, 64);
    EXPECT_TRUE(CallsWith("vibrate").empty());
    EXPECT_FALSE(AndroidVibrationManager::HasVibrator());
    // The failed look-up must not be cached, so the service is found on the next request and the
    // pulse is played.
    bridge->SetResult("getSystemService", vibrator);
    AndroidVibrationManager::CreateOneShot(25, 64);
    EXPECT_EQ(CallsWith("vibrate ("),
              std::vector<std::string>{"Call #2 vibrate (Landroid/os/VibrationEffect;)V [#4] -> void"});
    // Three requests went through set-up, yet the activity class was looked up once: what did
    // succeed is kept between attempts.
    EXPECT_EQ(CallsWith("FindClass org/libsdl/app/SDLActivity").size(), 1u);
}

}  // namespace
}  // namespace vibration_test
