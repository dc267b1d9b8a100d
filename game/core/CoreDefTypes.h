#pragma once
// CoreDef with every type its field lists name, complete: include this where
// CoreDef is read, written or registered (its field list is instantiated there);
// elsewhere game/core/CoreDef.h is enough.
#include "game/characters/AI.h"
#include "game/characters/Building.h"
#include "game/characters/Player.h"
#include "game/core/CoreDef.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"
#include "toolkit/fx/FX.h"
