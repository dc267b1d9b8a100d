/*
 * Registers ABFeaturesDef with the engine's reflection as an authored type.
 */
#include "toolkit/abtests/ABFeaturesDef.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::ABTests::ABFeaturesDef)
