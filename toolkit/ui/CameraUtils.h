#pragma once
// Varn::Toolkit::UI::CameraUtils — static helpers about what a perspective camera
// sees at a given world z (the camera looking along z). The game does not call them.
//
// GetFrustumHeightAtZ(cam, z) = |camera z - z| × 2 × tan(fov / 2), fov the vertical
// field of view in degrees turned into radians; GetFrustumWidthAtZ is that height ×
// the camera's aspect ratio; GetCamBounds gives the world y of the top and bottom of
// the view at z around the camera's y. GetCamZForFrustumWidthAtZ(cam, z, width) =
// z + width / (tan(fov / 2) × -2 × aspect), with the field of view taken as stored,
// in degrees, unlike the helpers above.
#include "engine/render/Camera.h"

namespace Varn::Toolkit::UI {

class CameraUtils {
public:
    CameraUtils() = delete;

    struct CamBounds {
        float top = 0.0f;
        float bottom = 0.0f;
    };

    static float GetFrustumHeightAtZ(const engine::Camera& cam, float z);
    static float GetFrustumWidthAtZ(const engine::Camera& cam, float z);
    static CamBounds GetCamBounds(const engine::Camera& cam, float z);
    static float GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width);
};

}  // namespace Varn::Toolkit::UI
