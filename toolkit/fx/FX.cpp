/*
 * Plays an effect by taking a copy of the template from a pool, activating it and starting its
 * animator, particles, sound and camera trigger. PlayNow and TryPlayInstance both lead to
 * PlayInstance, which runs PlayInternal on the copy and not on the template. The sound reference
 * therefore belongs to the copy.
 */
#include "toolkit/fx/FX.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Varn::Toolkit {

FX* FX::PlayInstance(engine::Node* spawnerObj, engine::Node* otherParent)
{
    // The spawner is settled before the parent, so with both missing the default container serves
    // as both.
    if (!engine::IsAlive(spawnerObj)) spawnerObj = defaultSpawningCont.Get();
    if (!engine::IsAlive(otherParent)) otherParent = spawnerObj;

    // The pools read the all-zero rotation as "unrotated in the parent's space".
    FX* copy = Pooling::PoolsManager::InstantiateTemplate<FX>(this, otherParent, glm::vec3(0.0f),
                                                              glm::quat(0.0f, 0.0f, 0.0f, 0.0f), false);
    if (!engine::IsAlive(copy)) return nullptr;
    // Activation comes before playing, and the copy is checked again after each step that can run
    // other code.
    copy->GetObject().SetActive(true);
    if (!engine::IsAlive(copy)) return nullptr;  // a hook of the copy may have released it
    copy->PlayInternal();
    if (!engine::IsAlive(copy)) return nullptr;

    // Under otherParent, standing where spawnerObj is. A parent given without any
    // spawner leaves the copy at the parent's origin.
    if (otherParent && engine::IsAlive(spawnerObj))
        copy->GetNode().SetPositionAndRotation(spawnerObj->Position(), spawnerObj->Rotation());
    return copy;
}

SFXInstance* FX::SfxInstance() const
{
    SFXInstance* s = sfxInstance.Get();
    if (!s || s->GetNode().Parent() != &GetNode() || !s->GetObject().ActiveInHierarchy()) return nullptr;
    return s;
}

void FX::PlayNow()
{
    PlayInstance(nullptr, nullptr);
}

FX* FX::TryPlayInstance(FX* fx, engine::Node* spawnerObj, engine::Node* otherParent)
{
    // Tested in a static function, so callers may pass null, which a member call could not accept.
    if (!engine::IsAlive(fx)) return nullptr;
    return fx->PlayInstance(spawnerObj, otherParent);
}

void FX::PlayParticles()
{
    if (engine::ParticleSystem* p = particles.Get()) p->Play();
    for (const auto& element : particlesArray)
        if (engine::ParticleSystem* p = element.Get()) p->Play();
}

void FX::StopParticles()
{
    if (engine::ParticleSystem* p = particles.Get()) p->Stop();
    for (const auto& element : particlesArray)
        if (engine::ParticleSystem* p = element.Get()) p->Stop();
}

void FX::PlayInternal()
{
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Play");
    PlayParticles();
    // Replaces the reference left by an earlier play of this pooled copy, and becomes null when
    // there is no sound to play.
    sfxInstance = soundFx.Play(&GetNode());
    if (!cameraTrigger.empty()) {
        // The main camera is looked up on each play, so a change of camera needs no update here.
        engine::Camera* camera = engine::Camera::Main(GetScene());
        if (FXCamAnimator* cam = camera ? camera->GetComponent<FXCamAnimator>() : nullptr) cam->Trigger(cameraTrigger);
    }
}

}  // namespace Varn::Toolkit

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::FX)
