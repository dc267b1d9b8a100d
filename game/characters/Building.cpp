#include "game/characters/Building.h"

ENGINE_REGISTER_COMPONENT(Building)

void Building::Awake()
{
    currentHp_ = initHp;
}
