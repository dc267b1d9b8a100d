/*
 * Drives VibrationManager::Vibrate on a hand-stepped clock and checks which requests get through,
 * what is logged and which route receives the pulse. The manager's settings and last pulse are
 * static, so the tests rely on the fixture to start them all from the same state: enabled, log on,
 * MinDelay 0.1, Linux desktop. Played counts rumble pulses and so suits the desktop route; the
 * phone checks call Vibrate directly and read the haptics and bridge recorders. The log capture
 * shows why a request was dropped.
 */
#include <string>
#include <vector>

#include "VibrationFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace vibration_test {
namespace {

using VibrationManagerTest = VibrationTest;
constexpr auto SMALL = VibrationManager::SMALL;
constexpr auto MEDIUM = VibrationManager::MEDIUM;
constexpr auto BIG = VibrationManager::BIG;

// A second request `gap` seconds of game time after a first one played at `start`.
TEST_F(VibrationManagerTest, WeakerOrEqualRequestsInsideTheWindowAreDropped)
{
    struct Case {
        VibrationManager::VibrationType first;
        VibrationManager::VibrationType second;
        double start;
        double gap;
        bool secondPlays;
    };
    // Strength rises SMALL, MEDIUM, BIG: a stronger request plays even at gap 0, a weaker or equal
    // one waits for MinDelay. A gap of exactly 0.1 must play, although 0.1f is about 0.1000000015,
    // so a plain double test of 0.1 < MinDelay would drop it. The late starts add the rounding of
    // a large clock value.
    const Case cases[] = {
        {SMALL, SMALL, 0.0, 0.05, false},
        {BIG, SMALL, 0.0, 0.05, false},
        {BIG, MEDIUM, 0.0, 0.05, false},
        {BIG, BIG, 0.0, 0.05, false},
        {MEDIUM, MEDIUM, 0.0, 0.0, false},
        {SMALL, BIG, 0.0, 0.05, true},
        {SMALL, MEDIUM, 0.0, 0.0, true},
        {MEDIUM, BIG, 0.0, 0.0, true},
        {SMALL, SMALL, 0.0, 0.09, false},
        // The window is strict, wherever the clock stands.
        {SMALL, SMALL, 0.0, 0.1, true},
        {BIG, SMALL, 0.0, 0.1, true},
        {SMALL, SMALL, 0.3, 0.1, true},
        {BIG, SMALL, 1000.7, 0.1, true},
        {SMALL, SMALL, 1000.7, 0.09, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VibrationManager::TypeName(c.first) + " then " + VibrationManager::TypeName(c.second) + " at " +
                     std::to_string(c.start) + " + " + std::to_string(c.gap));
        // Clock and last pulse go back together: a pulse left over from the row before could block
        // this row's first request.
        engine::Time::Reset();
        VibrationManager::ResetState();
        Advance(c.start);
        ASSERT_TRUE(Played(c.first));
        // A gap of 0 runs no frame, so both requests fall at the same game time.
        Advance(c.gap);
        EXPECT_EQ(Played(c.second), c.secondPlays);
    }
}

TEST_F(VibrationManagerTest, ADroppedRequestLogsWhyAndLeavesTheLastPulseAsItWas)
{
    ASSERT_TRUE(Played(BIG));
    Advance(0.05);
    EXPECT_FALSE(Played(SMALL));
    Advance(0.05);  // 0.1 after the BIG: measured from it, not from the dropped SMALL
    EXPECT_TRUE(Played(SMALL));
    Advance(0.05);
    EXPECT_FALSE(Played(SMALL));  // now the SMALL is the last pulse, 0.05 ago
    // The text names the refused type, then the last played one, then the seconds since that
    // pulse; the trailing space belongs to it. Both refusals read 0.05 because the second is
    // measured from the SMALL played at 0.1.
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{
                                                     "Vibrate BIG",
                                                     "Vibration ignored (lower or equal type SMALL / BIG and delay "
                                                     "not done 0.05) ",
                                                     "Vibrate SMALL",
                                                     "Vibration ignored (lower or equal type SMALL / SMALL and delay "
                                                     "not done 0.05) ",
                                                 }));
}

TEST_F(VibrationManagerTest, TheFirstRequestAlwaysPlays)
{
    VibrationManager::MinDelay = 5.0f;  // longer than the start-up sentinel's distance
    EXPECT_TRUE(Played(SMALL));
    // The 5 s window does hold once a pulse has played: same type, 0 s later, dropped.
    EXPECT_FALSE(Played(SMALL));
}

TEST_F(VibrationManagerTest, StoppedGameTimeLetsOnlyStrongerRequestsThrough)
{
    ASSERT_TRUE(Played(SMALL));
    engine::Time::SetTimeScale(0.0f);
    // Eight frames of 0.25 pass but game time stands still, so the SMALL is still 0 s old and a
    // second one is refused.
    Advance(2.0);
    EXPECT_FALSE(Played(SMALL));
    EXPECT_TRUE(Played(MEDIUM));
    EXPECT_FALSE(Played(MEDIUM));
    engine::Time::SetTimeScale(1.0f);
    // With the clock running again, 0.1 s after the MEDIUM is just enough for a weaker SMALL.
    Advance(0.1);
    EXPECT_TRUE(Played(SMALL));
}

TEST_F(VibrationManagerTest, DisabledPlaysNothingAndDoesNotCountAsAPulse)
{
    ASSERT_TRUE(Played(SMALL));
    VibrationManager::Enabled = false;
    // 0.2 s is past the 0.1 window, so the refusals below can only come from the switch.
    Advance(0.2);
    EXPECT_FALSE(Played(BIG));
    EXPECT_FALSE(Played(SMALL));
    VibrationManager::Enabled = true;
    // Judged against the SMALL actually played 0.2 s ago, not the refused BIG.
    EXPECT_TRUE(Played(SMALL));
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"Vibrate SMALL", "Vibration disabled", "Vibration disabled", "Vibrate SMALL"}));

    // Every route is silent while disabled.
    VibrationManager::Enabled = false;
    for (auto p : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer}) {
        engine::Device::SetPlatform(p);
        // One second clears the window, so the delay cannot be what keeps the route silent.
        Advance(1.0);
        VibrationManager::Vibrate(BIG);
    }
    EXPECT_TRUE(bridge->Calls().empty());
    EXPECT_TRUE(haptics->calls.empty());
}

TEST_F(VibrationManagerTest, LogSwitchSilencesTheDecisionsOnly)
{
    VibrationManager::LogEnabled = false;
    EXPECT_TRUE(Played(SMALL));
    EXPECT_FALSE(Played(SMALL));
    VibrationManager::Enabled = false;
    EXPECT_FALSE(Played(BIG));
    EXPECT_TRUE(log.Entries().empty());
}

// A scene's VibrationManager authors the log switch when it wakes: off in the shipped
// game, on by default.
TEST_F(VibrationManagerTest, TheSceneComponentAuthorsTheLogSwitch)
{
    for (const bool authored : {false, true}) {
        SCOPED_TRACE(authored);
        // Starts from the opposite value, so the check passes only if waking the component really
        // wrote the switch.
        VibrationManager::LogEnabled = !authored;
        VibrationManager::ResetState();
        log.Clear();
        engine::Scene scene;
        engine::Object* o = scene.CreateObject("Vibration");
        // Kept inactive while the component is added, so that logEnabled is set before
        // SetActive(true) wakes it.
        o->SetActive(false);
        o->AddComponent<VibrationManager>()->logEnabled = authored;
        o->SetActive(true);
        EXPECT_EQ(VibrationManager::LogEnabled, authored);
        EXPECT_TRUE(Played(SMALL));
        EXPECT_FALSE(Played(SMALL));
        // Two entries when on: the SMALL played and the SMALL dropped.
        EXPECT_EQ(log.Entries().size(), authored ? 2u : 0u);
    }
    EXPECT_TRUE(VibrationManager().logEnabled);  // the default keeps the log on
}

TEST_F(VibrationManagerTest, DesktopAndEditorRumbleTheControllerWithTheStrengthOfEachType)
{
    using Pulse = engine::RecordingRumble::Pulse;
    for (auto p : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::WindowsEditor,
                   engine::RuntimePlatform::OSXPlayer}) {
        SCOPED_TRACE(engine::ToString(p));
        engine::Device::SetPlatform(p);
        rumble->pulses.clear();
        for (auto type : {SMALL, MEDIUM, BIG}) {
            // Without this step the next platform's SMALL would follow the BIG at once and be
            // dropped.
            Advance(1.0);
            VibrationManager::Vibrate(type);
        }
        // The third number of a pulse is its duration; the other two grow with the type as well.
        EXPECT_EQ(rumble->pulses, (std::vector<Pulse>{{0.0f, 0.25f, 25}, {0.25f, 0.5f, 100}, {0.75f, 1.0f, 300}}));
    }
    // The durations follow the settings.
    VibrationManager::AndroidMediumLen = 140;
    // AndroidMediumLen sets the desktop duration too. It is static, so 100 is put back right after
    // the call; the recorded pulse keeps its 140.
    Advance(1.0);
    VibrationManager::Vibrate(MEDIUM);
    VibrationManager::AndroidMediumLen = 100;
    EXPECT_EQ(rumble->pulses.back(), (Pulse{0.25f, 0.5f, 140}));
    EXPECT_TRUE(bridge->Calls().empty());
    EXPECT_TRUE(haptics->calls.empty());
}

TEST_F(VibrationManagerTest, IPhonePlaysTheImpactOfTheSameStrength)
{
    engine::Device::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    for (auto type : {SMALL, MEDIUM, BIG}) {
        Advance(1.0);
        VibrationManager::Vibrate(type);
    }
    // Each impact is prepared just before it is triggered, and the number is the HapticImpact
    // value: 0, 1, 2 for SMALL, MEDIUM, BIG.
    EXPECT_EQ(haptics->calls, (std::vector<std::string>{"PrepareImpact 0", "TriggerImpact 0", "PrepareImpact 1",
                                                        "TriggerImpact 1", "PrepareImpact 2", "TriggerImpact 2"}));
    EXPECT_TRUE(rumble->pulses.empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"Vibrate SMALL", "Vibrate MEDIUM", "Vibrate BIG"}));
}

}  // namespace
}  // namespace vibration_test
