/*
 * Registers ABCohortsDef with the engine's reflection, in one source file.
 */
#include "toolkit/abtests/ABCohortsDef.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::ABTests::ABCohortsDef)
