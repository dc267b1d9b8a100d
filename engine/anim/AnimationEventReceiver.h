#pragma once
// AnimationEventReceiver: implemented by components that answer animation events.
// When an Animator's playback passes an event's time, every component on the
// animator's object that implements this interface receives the event's function
// name (a menu's hide animation ends with "DisableNow").
#include <string>

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& function) = 0;
};

}  // namespace engine
