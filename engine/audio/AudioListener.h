#pragma once
// AudioListener: the ears of the scene. Sound is heard only while at least one
// enabled listener is active; with none the mix is silent (voices still advance).
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    ENGINE_COMPONENT(AudioListener)

    void OnEnable() override;
    void OnDisable() override;

    /// Number of listeners active and enabled.
    static int ActiveCount();
};

}  // namespace engine
