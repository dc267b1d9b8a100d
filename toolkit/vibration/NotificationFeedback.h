#pragma once
// Varn::Toolkit::Vibration::NotificationFeedback — the kinds of an iOS notification pulse.
namespace Varn::Toolkit::Vibration {

enum class NotificationFeedback : int { Success = 0, Warning = 1, Error = 2 };

}  // namespace Varn::Toolkit::Vibration
