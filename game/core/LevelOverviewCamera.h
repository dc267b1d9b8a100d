#pragma once
// LevelOverviewCamera: while a run has no player to follow, frames the current
// section's ground with the camera after each warm-up, seen from behind the start
// and above at `pitch` degrees (the level preview when the definitions name no
// player). With a player the camera keeps (gets back) its place on the camera rig.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Camera.h"

class CoreController;

class LevelOverviewCamera final : public engine::Component {
public:
    ENGINE_COMPONENT(LevelOverviewCamera)

    engine::Ref<CoreController> core;
    engine::Ref<engine::Camera> cam;
    float pitch = 55.0f;
    /// Extra room around the ground, as a factor of its size.
    float margin = 1.1f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("core", &LevelOverviewCamera::core);
        f.Field("cam", &LevelOverviewCamera::cam);
        f.Field("pitch", &LevelOverviewCamera::pitch);
        f.Field("margin", &LevelOverviewCamera::margin);
    }

    /// Frames the current section now (also run after every warm-up).
    void Frame();

    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription onWarmup_;
    bool poseSaved_ = false;
    glm::vec3 rigPosition_{0.0f};
    glm::quat rigRotation_{1, 0, 0, 0};
};
