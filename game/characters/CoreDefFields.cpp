// The field lists of CoreDef and of its records that name the characters'
// components (game/core/CoreDef.h declares them extern): built here, where those
// types are complete, and used from everywhere else.
#include "game/characters/AI.h"
#include "game/characters/Building.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"
#include "toolkit/fx/FX.h"

template const engine::TypeInfo& engine::TypeOf<PlayerDef>();
template const engine::TypeInfo& engine::TypeOf<AiDef>();
template const engine::TypeInfo& engine::TypeOf<BuildingDef>();
template const engine::TypeInfo& engine::TypeOf<CoreDef>();
