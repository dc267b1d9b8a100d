/*
 * Works out how much of the world a perspective camera sees at a given z. Width and bounds both
 * build on the frustum height.
 */
#include "toolkit/ui/CameraUtils.h"

#include <cmath>

#include "engine/core/Node.h"

namespace Varn::Toolkit::UI {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

float CameraUtils::GetFrustumHeightAtZ(const engine::Camera& cam, float z)
{
    // The absolute value makes planes on either side of the camera count alike; 10 units away at
    // 60 degrees gives a height of about 11.55.
    const float distance = std::fabs(cam.GetNode().Position().z - z);
    return distance * 2.0f * std::tan(cam.fieldOfView * 0.5f * kDegToRad);
}

float CameraUtils::GetFrustumWidthAtZ(const engine::Camera& cam, float z)
{
    return GetFrustumHeightAtZ(cam, z) * cam.Aspect();
}

CameraUtils::CamBounds CameraUtils::GetCamBounds(const engine::Camera& cam, float z)
{
    const float half = GetFrustumHeightAtZ(cam, z) * 0.5f;
    const float y = cam.GetNode().Position().y;
    return {y + half, y - half};
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width)
{
    return z + width / (std::tan(cam.fieldOfView * 0.5f) * -2.0f * cam.Aspect());
}

}  // namespace Varn::Toolkit::UI
