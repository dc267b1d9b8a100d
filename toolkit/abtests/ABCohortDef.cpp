/*
 * Registers ABCohortDef with the engine's reflection, which reads its Reflect fields.
 */
#include "toolkit/abtests/ABCohortDef.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::ABTests::ABCohortDef)
