/*
 * Registers CoreDefProvider with the engine through its header's field list.
 */
#include "game/core/CoreDefProvider.h"

#include "engine/reflect/Fields.h"
ENGINE_REGISTER_COMPONENT(CoreDefProvider)
