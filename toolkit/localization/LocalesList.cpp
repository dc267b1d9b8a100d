/*
 * Registers LocalesList with the engine's reflection.
 */
#include "toolkit/localization/LocalesList.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::Localization::LocalesList)
