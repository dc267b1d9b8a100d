#pragma once
// Haptic feedback entry points of iOS: impact, notification and selection feedback.
// Off iOS the desktop implementation does nothing and reports itself unsupported.
namespace engine {

enum class HapticImpact : int { Light = 0, Medium = 1, Heavy = 2 };
enum class HapticNotification : int { Success = 0, Warning = 1, Error = 2 };

class IosHaptics {
public:
    virtual ~IosHaptics() = default;

    virtual bool IsSupported() const = 0;
    /// Wakes the generator so the next trigger plays without delay.
    virtual void PrepareImpact(HapticImpact style) = 0;
    virtual void TriggerImpact(HapticImpact style) = 0;
    virtual void PrepareNotification() = 0;
    virtual void TriggerNotification(HapticNotification type) = 0;
    virtual void PrepareSelection() = 0;
    virtual void TriggerSelection() = 0;
};

/// Does nothing; IsSupported() is false.
class DesktopIosHaptics final : public IosHaptics {
public:
    bool IsSupported() const override { return false; }
    void PrepareImpact(HapticImpact) override {}
    void TriggerImpact(HapticImpact) override {}
    void PrepareNotification() override {}
    void TriggerNotification(HapticNotification) override {}
    void PrepareSelection() override {}
    void TriggerSelection() override {}
};

}  // namespace engine
