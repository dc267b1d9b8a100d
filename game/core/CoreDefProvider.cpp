#include "game/core/CoreDefProvider.h"

ENGINE_REGISTER_COMPONENT(CoreDefProvider)
