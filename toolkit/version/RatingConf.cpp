/*
 * Registers the list of per-platform rating pages with the engine's reflection.
 */
#include "toolkit/version/RatingConf.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_TYPE(Varn::Toolkit::RatingConf)
