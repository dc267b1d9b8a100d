#pragma once
// DeathZone: marks its object, and every object below it, as deadly to a
// DeathHandler that touches it (see DeathHandler::CheckDeath). It carries no data
// and no behaviour; disabling the component makes the zone harmless.
#include "engine/core/Component.h"

class DeathZone final : public engine::Component {
public:
    ENGINE_COMPONENT(DeathZone)
};
