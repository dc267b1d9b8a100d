/*
 * Carries the rig to its target with a critically damped spring step. Setup snaps the position
 * once, then LateUpdate feeds each frame's delta time through SmoothDamp, with posVelocity_
 * holding the speed between frames. With no target the rig stays where it is.
 */
#include "game/characters/CamController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(CamController)

void CamController::Setup(engine::Node* followTarget)
{
    followTarget_ = followTarget;
    if (followTarget) GetNode().SetPosition(followTarget->Position());
}

glm::vec3 CamController::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                    float smoothTime, float dt)
{
    if (dt <= 0.0f) return current;
    const float st = std::max(0.0001f, smoothTime);
    const float w = 2.0f / st;
    const float x = w * dt;
    // This approximates exp(-x) without calling it: smoothTime 0.2 and dt 0.02 give w = 10, x =
    // 0.2 and e of about 0.819.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + w * change) * dt;
    velocity = (velocity - w * temp) * e;
    glm::vec3 out = target + (change + temp) * e;
    // A positive dot product means the step went past the target, so it lands there and drops its
    // speed instead of swinging back.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = glm::vec3(0.0f);
    }
    return out;
}

void CamController::LateUpdate()
{
    const engine::Node* target = followTarget_.Get();
    if (!target) return;
    engine::Node& rig = GetNode();
    rig.SetPosition(
        SmoothDamp(rig.Position(), target->Position(), posVelocity_, smoothTime, engine::Time::DeltaTime()));
}
