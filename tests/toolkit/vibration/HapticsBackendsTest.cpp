// The platform ends of the vibration routes: iOS feedback generators and the
// controller rumble (recording backend, and SDL's without a controller).
#include <cmath>
#include <limits>

#include "VibrationFixture.h"
#include "engine/platform/sdl/SdlRumble.h"
#include "toolkit/vibration/IosTapticManager.h"

namespace vibration_test {
namespace {

using Varn::Toolkit::Vibration::ImpactFeedback;
using Varn::Toolkit::Vibration::IosTapticManager;
using Varn::Toolkit::Vibration::NotificationFeedback;
using HapticsBackendsTest = VibrationTest;

// Every feedback prepares its generator right before triggering it. The enums reach the backend as
// numbers, Heavy as 2 and Warning as 1, so the order of their values matters.
TEST_F(HapticsBackendsTest, TapticManagerWakesAndTriggersEachGenerator)
{
    IosTapticManager::Impact(ImpactFeedback::Heavy);
    IosTapticManager::Notification(NotificationFeedback::Warning);
    IosTapticManager::Selection();
    IosTapticManager::Impact(static_cast<ImpactFeedback>(7));  // not a style: nothing
    EXPECT_EQ(haptics->calls,
              (std::vector<std::string>{"PrepareImpact 2", "TriggerImpact 2", "PrepareNotification",
                                        "TriggerNotification 1", "PrepareSelection", "TriggerSelection"}));
    EXPECT_TRUE(IosTapticManager::IsSupport());
    // Support is asked of the backend each time and not cached, so the flip shows at once.
    haptics->supported = false;
    EXPECT_FALSE(IosTapticManager::IsSupport());

    engine::Device::SetIosHaptics(nullptr);  // the desktop's own: unsupported, silent
    EXPECT_FALSE(IosTapticManager::IsSupport());
    IosTapticManager::Impact(ImpactFeedback::Light);
}

TEST_F(HapticsBackendsTest, RumbleClampsStrengthsAndSkipsEmptyPulses)
{
    using Pulse = engine::RecordingRumble::Pulse;
    engine::Rumble::Play(1.5f, -0.5f, 10);
    // NaN fails every comparison, so a simple min/max clamp could let it through; here it has to
    // become 0 while the other motor keeps its 0.5.
    engine::Rumble::Play(std::numeric_limits<float>::quiet_NaN(), 0.5f, 20);
    engine::Rumble::Play(0.5f, 0.5f, 0);
    engine::Rumble::Play(0.5f, 0.5f, -3);
    // Strengths end up within 0 to 1, with 1.5 cut to 1 and -0.5 raised to 0. The pulses of 0 and
    // -3 never reach the backend.
    EXPECT_EQ(rumble->pulses, (std::vector<Pulse>{{1.0f, 0.0f, 10}, {0.0f, 0.5f, 20}}));

    engine::Rumble::SetBackend(nullptr);
    engine::Rumble::Play(1.0f, 1.0f, 100);  // no backend: nothing, no crash
    EXPECT_EQ(rumble->pulses.size(), 2u);
}

TEST_F(HapticsBackendsTest, SdlRumbleWithoutAControllerDoesNothing)
{
    // Replaces the fixture's recorder as the backend, so the result is judged by the log and not
    // by recorded pulses.
    engine::SdlRumble::Install();
    auto* sdl = dynamic_cast<engine::SdlRumble*>(engine::Rumble::Backend());
    ASSERT_NE(sdl, nullptr);
    // Skipping leaves the test body here, before the backend is removed below; the fixture's
    // TearDown does that in either case.
    if (sdl->HasController()) GTEST_SKIP() << "a game controller is connected";
    VibrationManager::Vibrate(VibrationManager::BIG);
    EXPECT_FALSE(sdl->HasController());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    engine::Rumble::SetBackend(nullptr);
}

}  // namespace
}  // namespace vibration_test
