#include "game/core/CombinedMesh.h"

ENGINE_REGISTER_COMPONENT(CombinedMesh)
