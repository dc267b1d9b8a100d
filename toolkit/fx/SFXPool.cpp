/*
 * Recycles sound objects through one static list of parked instances that serves every scene. Take
 * searches the list for the wanted scene, resets the pick, places it and only then activates it;
 * Create builds an object that carries the flag and callback which lead it back to Park. Park
 * deactivates the object, moves it under its scene's container and lists it again. Both lists hold
 * weak references, so entries can die in place and are weeded out during searches.
 */
#include "toolkit/fx/SFXPool.h"

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "toolkit/fx/SFXInstance.h"

namespace Varn::Toolkit {

std::vector<engine::Ref<SFXInstance>> SFXPool::parked_;
std::vector<engine::Ref<engine::Object>> SFXPool::containers_;

namespace {

/// Drops element `i` of `list` (order does not matter).
template <class T>
void SwapPop(std::vector<T>& list, size_t i)
{
    // The last element fills the gap: dropping index 1 of 4 moves element 3 into slot 1. The test
    // avoids assigning an element to itself when it is the last. The list must not be empty.
    if (i + 1 != list.size()) list[i] = list.back();
    list.pop_back();
}

/// What a fresh default sound object starts with.
void ResetSource(engine::AudioSource& source)
{
    source.SetClip(nullptr);
    source.volume = 1.0f;
    source.pitch = 1.0f;
    source.loop = false;
    source.spatialBlend = 0.0f;
    source.outputAudioMixerGroup.clear();
    source.SetEnabled(true);
}

}  // namespace

SFXInstance* SFXPool::Take(engine::Node* parent, std::string_view clipPath)
{
    engine::Scene* scene = parent ? parent->GetObject().GetScene() : engine::Scene::Active();
    if (!scene) return nullptr;
    for (;;) {
        // Dead references go first, which is why the scan below can use Get() without a null
        // check.
        std::erase_if(parked_, [](const engine::Ref<SFXInstance>& ref) { return !ref; });
        // One that played the same clip first (its clip is given again without
        // copying), else the last parked.
        constexpr size_t kNone = static_cast<size_t>(-1);
        size_t pick = kNone;
        // The test compares before it decrements, so the body sees size - 1 down to 0 and an empty
        // list is skipped.
        for (size_t i = parked_.size(); i-- > 0;) {
            SFXInstance* candidate = parked_[i].Get();
            if (candidate->GetObject().GetScene() != scene) continue;
            if (pick == kNone) pick = i;
            const engine::AudioSource* source = candidate->audioSource.Get();
            if (source && source->clip.Path() == clipPath) {
                pick = i;
                break;
            }
        }
        if (pick == kNone) return nullptr;
        SFXInstance* instance = parked_[pick].Get();
        SwapPop(parked_, pick);
        engine::Object& obj = instance->GetObject();
        engine::AudioSource* source = obj.GetComponent<engine::AudioSource>();
        // An object that lost its source cannot play, so it is destroyed and the search starts
        // again. Its entry is already off the list, so each retry has fewer candidates and the
        // loop ends.
        if (!source) {
            engine::Destroy(&obj);
            continue;
        }
        ResetSource(*source);
        instance->autoDestroyOnEnd = true;
        instance->audioSource = source;
        instance->SetEnabled(true);
        // Cleared before activation, because Park returns at once while the flag is set and a
        // sound ending during activation would not go back to the list.
        instance->parked_ = false;
        engine::Node& node = obj.GetNode();
        node.SetParent(parent, false);
        node.SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        node.SetLocalScale(glm::vec3(1.0f));
        obj.SetLayer(0);
        // The old clip must not start on activation: SFX::Play gives the new one.
        source->playOnAwake = false;
        obj.SetActive(true);
        source->playOnAwake = true;
        return instance;
    }
    return nullptr;
}

namespace {
constexpr std::size_t kClipPathRoom = 96;
}  // namespace

SFXInstance* SFXPool::Create(engine::Node* parent)
{
    engine::Object* obj = engine::Object::Create("SFX", engine::Scene::Active(), parent);
    auto* source = obj->AddComponent<engine::AudioSource>();
    source->spatialBlend = 0.0f;
    source->playOnAwake = true;
    source->clip.ReservePath(kClipPathRoom);  // reused for other clips: room for their paths
    auto* instance = obj->AddComponent<SFXInstance>();
    instance->autoDestroyOnEnd = true;
    instance->audioSource = source;
    instance->parkOnEnd_ = true;
    // Its sound ends with the parent it plays under, and the object is kept.
    obj->SetSparedFromAncestorDestroy(&SFXPool::ParkSpared);
    return instance;
}

void SFXPool::Park(SFXInstance* instance)
{
    if (!engine::IsAlive(instance) || instance->parked_) return;
    engine::Object& obj = instance->GetObject();
    if (obj.IsDestroying()) return;
    engine::Object* container = ContainerOf(obj.GetScene());
    if (!container) {
        engine::Destroy(&obj);
        return;
    }
    // Set before SetActive(false), since disabling can lead back into Park: the nested call then
    // returns at the flag instead of listing the object twice.
    instance->parked_ = true;
    obj.SetActive(false);
    if (!engine::IsAlive(instance) || obj.IsDestroying()) return;  // a hook took it
    obj.GetNode().SetParent(&container->GetNode(), false);
    if (parked_.capacity() == 0) parked_.reserve(32);
    parked_.emplace_back(instance);
}

void SFXPool::ParkSpared(engine::Object& obj)
{
    if (SFXInstance* instance = obj.GetComponent<SFXInstance>(); instance && instance->parkOnEnd_) Park(instance);
}

size_t SFXPool::ParkedCount(const engine::Scene* scene)
{
    size_t n = 0;
    // Dead entries are skipped here, not removed, so the result can be smaller than the list.
    for (const engine::Ref<SFXInstance>& ref : parked_)
        if (SFXInstance* instance = ref.Get(); instance && instance->GetObject().GetScene() == scene) ++n;
    return n;
}

engine::Object* SFXPool::ContainerOf(engine::Scene* scene)
{
    if (!scene) return nullptr;
    // Walking backwards makes SwapPop safe: the element moved into slot i comes from the end and
    // was already checked.
    for (size_t i = containers_.size(); i-- > 0;) {
        engine::Object* container = containers_[i].Get();
        if (!container || container->IsDestroying()) {
            SwapPop(containers_, i);
            continue;
        }
        if (container->GetScene() == scene) return container;
    }
    engine::Object* container = engine::Object::Create("SFXPool", scene);
    container->SetActive(false);
    containers_.emplace_back(container);
    return container;
}

}  // namespace Varn::Toolkit
