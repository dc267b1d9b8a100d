/*
 * Calls the virtual Apply from Start, so derived components need only override Apply.
 */
#include "game/ambiance/AmbianceSpecialBase.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbianceSpecialBase)

namespace Ambiance {

void AmbianceSpecialBase::Start()
{
    if (autoApply) Apply();
}

}  // namespace Ambiance
