/*
 * Registers the advertising definition type with the engine's reflection.
 */
#include "publishing/ads/VarnSauceDef.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(VARN::VarnSauce::VarnSauceDef)
