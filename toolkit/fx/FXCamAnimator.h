#pragma once
// Varn::Toolkit::FXCamAnimator — sits on the main camera and plays the camera
// animations effects ask for (a shake when a building collapses): Trigger sets the
// named trigger on the camera rig's animator.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit {

class FXCamAnimator : public engine::Component {
public:
    ENGINE_COMPONENT(FXCamAnimator)

    engine::Ref<engine::Animator> animator;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("animator", &FXCamAnimator::animator);
    }

    /// Sets `trigger` on the camera's animator (nothing without one).
    void Trigger(std::string_view trigger);
};

}  // namespace Varn::Toolkit
