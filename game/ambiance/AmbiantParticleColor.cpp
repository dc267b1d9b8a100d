/*
 * Copies one special colour of the current ambiance into a particle system's start colour. Start
 * finds the system, subscribes to ambiance changes and then applies the colour once itself, so it
 * need not wait for the next change.
 */
#include "game/ambiance/AmbiantParticleColor.h"

#include "engine/reflect/Fields.h"
#include "game/ambiance/AmbianceController.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbiantParticleColor)

namespace Ambiance {

void AmbiantParticleColor::Start()
{
    part = GetComponent<engine::ParticleSystem>();
    AmbianceController* controller = AmbianceController::Instance();
    if (!controller) return;
    ambianceChange_ = controller->OnAmbianceChange.Subscribe([this] { onAmbianceChange(); });
    onAmbianceChange();
}

void AmbiantParticleColor::OnDestroy()
{
    ambianceChange_.Reset();
}

void AmbiantParticleColor::onAmbianceChange()
{
    engine::ParticleSystem* system = part.Get();
    if (!system || !IsAlive()) return;
    AmbianceController* controller = AmbianceController::Instance();
    if (!controller || !controller->CurrentAmbiance()) return;
    // An id the ambiance does not define leaves the previous start colour in place.
    if (const SpecialColorDef* sc = controller->CurrentAmbiance()->GetSpecialColor(id)) system->startColor = sc->color;
}

}  // namespace Ambiance
