#include "game/core/CoreDefProvider.h"

// The field list of CoreDef (read through the AssetRef) names these types.
#include "engine/reflect/Fields.h"
#include "game/characters/Building.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"

ENGINE_REGISTER_COMPONENT(CoreDefProvider)
