/*
 * Registers with the engine the marker component that UIUtils::IsInputBlocked looks for.
 */
#include "toolkit/ui/UIInputBlocker.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIInputBlocker)
