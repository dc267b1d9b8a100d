/*
 * Forwards a named trigger to the assigned animator and ignores it when none is set.
 */
#include "toolkit/fx/FXCamAnimator.h"

#include "engine/reflect/Fields.h"

namespace Varn::Toolkit {

void FXCamAnimator::Trigger(std::string_view trigger)
{
    if (engine::Animator* a = animator.Get()) a->SetTrigger(trigger);
}

}  // namespace Varn::Toolkit

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::FXCamAnimator)
