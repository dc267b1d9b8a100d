/*
 * Deactivates the component's own object when Start runs, and registers the component type.
 */
#include "toolkit/ui/DisableOnStart.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace Varn::Toolkit::UI {

void DisableOnStart::Start()
{
    GetObject().SetActive(false);
}

}  // namespace Varn::Toolkit::UI

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::DisableOnStart)
