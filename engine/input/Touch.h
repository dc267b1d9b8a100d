#pragma once
// engine::Touch — one finger on the screen as Input reports it for the current frame.
#include <glm/vec2.hpp>

namespace engine {

/// Where a touch is in its life, as seen by this frame.
///   Began      — the finger came down this frame (shown for exactly one frame);
///   Moved      — it moved this frame;
///   Stationary — it is down and did not move this frame;
///   Ended      — it was lifted this frame (the touch is gone next frame);
///   Canceled   — the platform took it away (focus loss, backgrounding); gone next frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    /// Stable for the life of the touch. Real fingers get small numbers from 0;
    /// the mouse acting as a finger is Input::kMouseFingerId.
    int fingerId = -1;
    /// Screen pixels, origin at the bottom-left corner (like a camera's screen points).
    glm::vec2 position{0.0f};
    /// How far it moved since the previous frame (zero when it began this frame and
    /// did not move, and in the stationary phase).
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
