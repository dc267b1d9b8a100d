#pragma once
// Varn::Toolkit::FX — a one-shot visual effect, authored as a template.
//
// PlayInstance takes a copy of the template from its pool, hangs it under
// `otherParent` (default: `spawnerObj`), places it where `spawnerObj` stands and
// plays it: the animator's trigger "Play", the particle systems, the sound, and the
// camera animation named by cameraTrigger (through the main camera's
// FXCamAnimator). Every optional part is skipped when missing.
//
// The copy is not given back here: the template carries its own means (a
// DelayedDestroy), or the copy goes back with the run's clean-up of the container
// it lies under. Its sound object is a child of the copy and ends with it.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/fx/SFX.h"
#include "toolkit/fx/SFXInstance.h"

namespace Varn::Toolkit {

class FX : public engine::Component {
public:
    ENGINE_COMPONENT(FX)

    /// Receives the trigger "Play" when the effect starts; optional.
    engine::Ref<engine::Animator> animator;
    /// All started when the effect starts.
    std::vector<engine::Ref<engine::ParticleSystem>> particlesArray;
    /// The sound played with the effect.
    SFX soundFx;
    /// Trigger sent to the main camera's FXCamAnimator; empty: none.
    std::string cameraTrigger;
    /// Where the effect goes when the caller names no place; optional.
    engine::Ref<engine::Node> defaultSpawningCont;
    /// A single particle system started with the others; optional.
    engine::Ref<engine::ParticleSystem> particles;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("animator", &FX::animator);
        f.Field("particlesArray", &FX::particlesArray);
        f.Field("soundFx", &FX::soundFx);
        f.Field("cameraTrigger", &FX::cameraTrigger);
        f.Field("defaultSpawningCont", &FX::defaultSpawningCont);
        f.Field("particles", &FX::particles);
    }

    /// The sound object started by the last play; none once it has ended (a default
    /// sound object that ended is parked and may play another sound elsewhere, so
    /// only one still under this effect and active counts).
    SFXInstance* SfxInstance() const;

    /// Spawns a copy of this template under `otherParent` (default: `spawnerObj`;
    /// `spawnerObj` defaults to defaultSpawningCont), at the world position and
    /// rotation of `spawnerObj`, and plays it. Answers the copy.
    FX* PlayInstance(engine::Node* spawnerObj, engine::Node* otherParent);
    /// PlayInstance(nullptr, nullptr).
    void PlayNow();
    /// fx->PlayInstance(spawnerObj, otherParent) when `fx` is alive; nothing otherwise.
    static FX* TryPlayInstance(FX* fx, engine::Node* spawnerObj, engine::Node* otherParent);

    /// Starts `particles`, then every element of particlesArray.
    void PlayParticles();
    /// Stops `particles` and every element of particlesArray.
    void StopParticles();

protected:
    /// Plays this copy: animator trigger, particles, sound, camera trigger.
    void PlayInternal();

private:
    engine::Ref<SFXInstance> sfxInstance;
};

}  // namespace Varn::Toolkit
