/*
 * Registers the ambiance list type with the engine's reflection system.
 */
#include "game/ambiance/AmbiancesDef.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Ambiance::AmbiancesDef)
