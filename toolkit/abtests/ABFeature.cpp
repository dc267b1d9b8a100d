/*
 * Registers ABFeature with the engine's reflection so its fields can be authored.
 */
#include "toolkit/abtests/ABFeature.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::ABTests::ABFeature)
