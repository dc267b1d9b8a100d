/*
 * Forwards queries to the owning object, turns changes of the enabled flag into scene calls, and
 * hands routines to the scene's scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Scene* Component::GetScene() const
{
    return object_->GetScene();
}
const std::string& Component::GetName() const
{
    return object_->GetName();
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so a change made while the object is inactive is kept although
    // the scene is not called.
    if (destroying_ || !object_ || !object_->ActiveInHierarchy()) return;
    Scene* scene = object_->GetScene();
    // enabledCalled_ keeps the calls paired: no second enable without a disable between them, and
    // no enable before awoken_ is set.
    if (enabled && awoken_ && !enabledCalled_)
        scene->EnableComponent(this);
    else if (!enabled && enabledCalled_)
        scene->DisableComponent(this);
}

void Component::StartRoutine(Routine routine)
{
    if (!routine) return;
    if (destroying_ || !object_ || !object_->ActiveInHierarchy()) {
        Log::WarningAt(object_, "Routine couldn't be started because the object {0} is inactive",
                       object_ ? object_->GetName() : std::string());
        return;  // the Routine's destructor frees the frame
    }
    object_->GetScene()->Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines()
{
    if (object_ && object_->GetScene()) object_->GetScene()->Routines().StopAll(*this);
}

int Component::RunningRoutineCount() const
{
    int n = 0;
    // Walks the intrusive list, so the cost grows with the number of routines owned.
    for (RoutinePromise* p = routines_; p; p = p->nextOfOwner) ++n;
    return n;
}

}  // namespace engine
