#pragma once
// Shared set-up of the vibration tests: a hand-stepped game clock, the manager's
// settings and last pulse back to start-up, a chosen platform, and recorders on
// every route (rumble, iOS haptics, Android bridge).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/RecordingAndroidBridge.h"
#include "engine/platform/Rumble.h"
#include "game/app/AndroidVibrationManager.h"
#include "toolkit/vibration/VibrationManager.h"

namespace vibration_test {

using Varn::Toolkit::Vibration::VibrationManager;

/// Writes the haptics calls down as "PrepareImpact 2", "TriggerImpact 2", ...
class RecordingIosHaptics final : public engine::IosHaptics {
public:
    bool IsSupported() const override { return supported; }
    void PrepareImpact(engine::HapticImpact s) override { Add("PrepareImpact", static_cast<int>(s)); }
    void TriggerImpact(engine::HapticImpact s) override { Add("TriggerImpact", static_cast<int>(s)); }
    void PrepareNotification() override { calls.push_back("PrepareNotification"); }
    void TriggerNotification(engine::HapticNotification t) override { Add("TriggerNotification", static_cast<int>(t)); }
    void PrepareSelection() override { calls.push_back("PrepareSelection"); }
    void TriggerSelection() override { calls.push_back("TriggerSelection"); }

    bool supported = true;
    std::vector<std::string> calls;

private:
    void Add(const char* what, int value) { calls.push_back(std::string(what) + " " + std::to_string(value)); }
};

class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Time::Reset();
        VibrationManager::Enabled = true;
        VibrationManager::MinDelay = 0.1f;
        VibrationManager::LogEnabled = true;
        VibrationManager::ResetState();
        AndroidVibrationManager::Install();
        AndroidVibrationManager::Reset();
        engine::Device::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::Rumble::SetBackend(rumble);
        engine::Device::SetIosHaptics(haptics);
        engine::Device::SetAndroidBridge(bridge);
    }

    void TearDown() override
    {
        VibrationManager::Enabled = true;
        VibrationManager::MinDelay = 0.1f;
        VibrationManager::LogEnabled = true;
        VibrationManager::ResetState();
        AndroidVibrationManager::Reset();
        engine::Rumble::SetBackend(nullptr);
        engine::Device::SetIosHaptics(nullptr);
        engine::Device::SetAndroidBridge(nullptr);
        engine::Device::ResetPlatform();
        engine::Time::Reset();
    }

    /// Moves the game clock on by `seconds` in frames of at most 0.25 s.
    static void Advance(double seconds)
    {
        while (seconds > 0) {
            const double step = seconds < 0.25 ? seconds : 0.25;
            engine::Time::BeginFrame(step);
            seconds -= step;
        }
    }

    /// Asks for `type` on the desktop route; true when a pulse reached the rumble.
    bool Played(VibrationManager::VibrationType type)
    {
        const std::size_t before = rumble->pulses.size();
        VibrationManager::Vibrate(type);
        return rumble->pulses.size() > before;
    }

    std::shared_ptr<engine::RecordingRumble> rumble = std::make_shared<engine::RecordingRumble>();
    std::shared_ptr<RecordingIosHaptics> haptics = std::make_shared<RecordingIosHaptics>();
    std::shared_ptr<engine::RecordingAndroidBridge> bridge = std::make_shared<engine::RecordingAndroidBridge>();
    engine::LogCapture log;
};

}  // namespace vibration_test
