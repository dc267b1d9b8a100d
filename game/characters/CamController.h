#pragma once
// CamController: the camera rig. Setup puts it on the target at once; then, after
// every other component's Update, it follows the target's position with critically
// damped smoothing (smooth-damp with `smoothTime`, no overshoot). The camera is
// authored inside the rig with its own offset and angle; the rig only moves.
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/Camera.h"

class CamController final : public engine::Component {
public:
    ENGINE_COMPONENT(CamController)

    engine::Ref<engine::Camera> cam;
    float smoothTime = 0.2f;
    engine::Ref<engine::Animator> anim;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("cam", &CamController::cam);
        f.Field("smoothTime", &CamController::smoothTime);
        f.Field("anim", &CamController::anim);
        f.Field("posVelocity", &CamController::posVelocity_, engine::NotAuthored);
    }

    void Setup(engine::Node* followTarget);
    engine::Node* FollowTarget() const { return followTarget_.Get(); }
    const glm::vec3& PosVelocity() const { return posVelocity_; }

    /// One smooth-damp step from `current` towards `target` over `dt` seconds.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                float smoothTime, float dt);

    void LateUpdate() override;

private:
    engine::Ref<engine::Node> followTarget_;
    glm::vec3 posVelocity_{0.0f};
};
