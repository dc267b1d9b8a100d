/*
 * Copies the main camera's rotation on each update, so the node turns with the view, not towards
 * the camera's position.
 */
#include "toolkit/ui/FacingCamera.h"

#include "engine/core/Node.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"

namespace Varn::Toolkit::UI {

void FacingCamera::Update()
{
    if (const engine::Camera* cam = engine::Camera::Main(GetScene())) GetNode().SetRotation(cam->GetNode().Rotation());
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::FacingCamera)
