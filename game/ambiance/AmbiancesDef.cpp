#include "game/ambiance/AmbiancesDef.h"

ENGINE_REGISTER_TYPE(Ambiance::AmbiancesDef)
