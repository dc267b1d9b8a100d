#include "toolkit/ui/UIInputBlocker.h"

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::UI::UIInputBlocker)
