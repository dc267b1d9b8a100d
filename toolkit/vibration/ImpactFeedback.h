#pragma once
// Varn::Toolkit::Vibration::ImpactFeedback — the styles of an iOS impact pulse.
namespace Varn::Toolkit::Vibration {

enum class ImpactFeedback : int { Light = 0, Medium = 1, Heavy = 2 };

}  // namespace Varn::Toolkit::Vibration
