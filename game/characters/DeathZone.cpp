/*
 * Registers the marker component that DeathHandler looks for on contact.
 */
#include "game/characters/DeathZone.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(DeathZone)
