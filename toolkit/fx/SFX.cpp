/*
 * Turns a sound record into a playing sound object: Play obtains an instance, cloned from the
 * template or taken from the pool, applies the record's overrides to its audio source, names it
 * and starts it. Fields left empty keep what the source already has. The pitch draws share one
 * generator, so their sequence depends on the order of plays across all records.
 */
#include "toolkit/fx/SFX.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "toolkit/fx/SFXInstance.h"
#include "toolkit/fx/SFXPool.h"

namespace Varn::Toolkit {

namespace {

/// A clip's name without folders and extension ("audio/hit.wav" → "hit").
std::string_view ClipName(const engine::AudioClip& clip)
{
    std::string_view name = clip.name;
    // Folders are cut first, so a dot in a folder name is not mistaken for the extension.
    if (size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // A dot in first place is kept, since cutting there would leave an empty name.
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

}  // namespace

void SFX::OnAfterDeserialize() const
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(pitchVariation >= 0.0f && pitchVariation <= kMaxPitchVariation))
        throw std::runtime_error("pitchVariation: expected a fraction from 0 to 0.5");
}

SeededRandom& SFX::PitchRandom()
{
    static SeededRandom random(SeededRandom::ClockSeed());
    return random;
}

float SFX::RandomPitchFactor(float variation)
{
    if (!(variation > 0.0f)) return 1.0f;
    const float v = std::min(variation, kMaxPitchVariation);
    // Maps a draw from 0..1 to -1..1: with v = 0.08, a draw of 0.75 gives 0.5 and a factor of
    // 1.04.
    return 1.0f + v * static_cast<float>(2.0 * PitchRandom().NextDouble() - 1.0);
}

SFXInstance* SFX::Play(engine::Node* parent) const
{
    if (!customTemplate && !clip) return nullptr;
    SFXInstance* instance = Instanciate(parent);
    if (!engine::IsAlive(instance)) return nullptr;
    engine::AudioSource* source = instance->audioSource.Get();
    if (source) {
        if (clip) source->clip = clip;
        if (!group.empty()) source->outputAudioMixerGroup = group;
        // Multiplies instead of assigning, so the variation stays relative to the pitch the source
        // arrives with.
        if (pitchVariation > 0.0f) source->pitch *= RandomPitchFactor(pitchVariation);
    }
    const engine::AudioClip* playing = source ? source->Clip() : nullptr;
    // Built in a kept buffer: a reused sound object usually keeps its name.
    static std::string name;
    name = "SFX_";
    if (playing)
        name += ClipName(*playing);
    else
        name += "noclip";
    if (instance->GetObject().GetName() != name) instance->GetObject().SetName(name);
    // Started last, once clip, group and pitch are in place.
    if (source) source->Play();
    return instance;
}

SFXInstance* SFX::Instanciate(engine::Node* parent) const
{
    SFXInstance* instance = nullptr;
    if (!customTemplate) {
        instance = createDefaultInstance(parent, clip);
    } else {
        instance = engine::Instantiate(customTemplate.Get(), parent);
        // A clone born inactive takes its source on activation; take it now.
        if (engine::IsAlive(instance) && !instance->audioSource)
            instance->audioSource = instance->GetComponent<engine::AudioSource>();
    }
    if (!engine::IsAlive(instance)) return nullptr;
    // Puts the sound exactly at its parent, whatever offset the template or a reused object had.
    instance->GetNode().SetLocalPosition(glm::vec3(0.0f));
    return instance;
}

SFXInstance* SFX::createDefaultInstance(engine::Node* parent, const engine::AssetRef<engine::AudioClipAsset>& clip)
{
    // A new object is created only when the pool has none to hand over.
    if (SFXInstance* reused = SFXPool::Take(parent, clip.Path())) return reused;
    return SFXPool::Create(parent);
}

}  // namespace Varn::Toolkit
