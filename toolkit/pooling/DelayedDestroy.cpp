/*
 * Counts a working copy of delay down frame by frame and releases the object through PoolsManager
 * when none is left; delay itself stays untouched for the next refill.
 */
#include "toolkit/pooling/DelayedDestroy.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Varn::Toolkit {

void DelayedDestroy::Start()
{
    remainingDelay = delay;
}

void DelayedDestroy::OnReset()
{
    remainingDelay = delay;
}

void DelayedDestroy::Update()
{
    remainingDelay -= unscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    if (remainingDelay <= 0.0f) Pooling::PoolsManager::ReleaseObject(&GetObject());
}

}  // namespace Varn::Toolkit

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::DelayedDestroy)
