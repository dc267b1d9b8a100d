#pragma once
// Shared set-up of the death tests: haptics routed to a recording Android one-shot
// with no drop window (so every pulse asked for is heard), and a die effect
// template kept outside the scene.
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "game/characters/DeathHandler.h"
#include "toolkit/fx/FX.h"
#include "toolkit/vibration/VibrationManager.h"

namespace death_test {

using Vibration = Varn::Toolkit::Vibration::VibrationManager;

/// The one-shots played, as (milliseconds, amplitude).
inline std::vector<std::pair<std::int64_t, int>>& Pulses()
{
    static std::vector<std::pair<std::int64_t, int>> pulses;
    return pulses;
}

class HapticsRecording {
public:
    HapticsRecording()
    {
        Pulses().clear();
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
        Vibration::ResetState();
        Vibration::SetAndroidOneShot([](std::int64_t ms, int amplitude) { Pulses().emplace_back(ms, amplitude); });
        savedMinDelay_ = Vibration::MinDelay;
        Vibration::MinDelay = 0;
    }
    ~HapticsRecording()
    {
        Vibration::MinDelay = savedMinDelay_;
        Vibration::SetAndroidOneShot(nullptr);
        Vibration::ResetState();
        engine::Device::ResetPlatform();
    }
    HapticsRecording(const HapticsRecording&) = delete;
    HapticsRecording& operator=(const HapticsRecording&) = delete;

    /// One SMALL pulse per entry.
    static std::vector<std::pair<std::int64_t, int>> Small(int n)
    {
        return std::vector<std::pair<std::int64_t, int>>(
            n, {Vibration::AndroidSmallLen, Vibration::AndroidSmallAmplitude});
    }

private:
    float savedMinDelay_ = 0;
};

/// A die effect template outside the scene.
class FxTemplate {
public:
    FxTemplate() : object_(engine::Object::Create("DieFx", nullptr))
    {
        fx_ = object_->AddComponent<Varn::Toolkit::FX>();
    }
    ~FxTemplate()
    {
        if (object_) engine::DestroyImmediate(object_.Get());
    }
    FxTemplate(const FxTemplate&) = delete;
    FxTemplate& operator=(const FxTemplate&) = delete;

    Varn::Toolkit::FX* Get() const { return fx_; }

private:
    engine::Ref<engine::Object> object_;
    Varn::Toolkit::FX* fx_ = nullptr;
};

/// The effect copies lying at or below `node` (the template excluded).
inline std::vector<Varn::Toolkit::FX*> FxCopies(const engine::Node& node)
{
    std::vector<Varn::Toolkit::FX*> found;
    node.GetObject().GetComponentsInChildren(found, true);
    return found;
}

}  // namespace death_test
