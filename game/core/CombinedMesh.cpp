/*
 * Only registers the component; its data lives in the header.
 */
#include "game/core/CombinedMesh.h"

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(CombinedMesh)
