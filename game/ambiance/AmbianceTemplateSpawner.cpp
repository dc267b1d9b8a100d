/*
 * Shows the current ambiance's decoration and swaps it when the ambiance changes or the object
 * comes back from its pool. Both paths meet in ShowCurrent, which looks up the template, clears
 * the old instance, spawns the new one and then moves it. The released flag keeps ambiance changes
 * from spawning anything while the object is pooled.
 */
#include "game/ambiance/AmbianceTemplateSpawner.h"

#include <glm/glm.hpp>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/ambiance/AmbianceController.h"

ENGINE_REGISTER_COMPONENT(Ambiance::AmbianceTemplateSpawner)

namespace Ambiance {

Varn::Toolkit::SeededRandom& AmbianceTemplateSpawner::OffsetRandom()
{
    // The fixed seed gives the same sequence of values in each run, handed out in the order the
    // spawners ask.
    static Varn::Toolkit::SeededRandom random(0);
    return random;
}

void AmbianceTemplateSpawner::Awake()
{
    AmbianceController* controller = AmbianceController::Instance();
    if (!controller) return;
    ambianceChange_ = controller->OnAmbianceChange.Subscribe([this] { OnAmbianceChange(); });
    OnAmbianceChange();
}

void AmbianceTemplateSpawner::OnDestroy()
{
    ambianceChange_.Reset();
}

void AmbianceTemplateSpawner::OnRelease()
{
    released_ = true;
    Clean();
}

void AmbianceTemplateSpawner::OnReset()
{
    released_ = false;
    ShowCurrent(true);
}

void AmbianceTemplateSpawner::OnAmbianceChange()
{
    // Destroyed but not yet gone (the end of the frame): no longer listening.
    if (released_ || !IsAlive()) return;
    ShowCurrent(false);
}

void AmbianceTemplateSpawner::ShowCurrent(bool respawn)
{
    AmbianceController* controller = AmbianceController::Instance();
    if (!controller || !controller->CurrentAmbiance()) return;
    const SpecialTemplateDef* st = controller->CurrentAmbiance()->GetSpecialTemplate(templateId);
    if (!st) return;
    engine::Node* wanted = st->template_ ? &st->template_->GetNode() : nullptr;
    if (!respawn && instance && template_.Get() == wanted) return;

    Clean();
    template_ = wanted;
    const float r = static_cast<float>(OffsetRandom().NextDouble());
    // One r serves all three axes, which keeps the point on the segment: from (0,0,0) to (2,0,4),
    // r = 0.25 gives (0.5,0,1).
    const glm::vec3 offset = st->offsetMin + (st->offsetMax - st->offsetMin) * r;
    Spawn();
    if (engine::Node* spawned = instance.Get()) spawned->SetLocalPosition(offset);
}

}  // namespace Ambiance
