/*
 * Watches its audio source each frame and ends the object when the sound stops or the object is
 * disabled, either parking or destroying it. Separate helpers turn scale steps into a pitch.
 */
#include "toolkit/fx/SFXInstance.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Fields.h"
#include "toolkit/fx/SFXPool.h"

namespace Varn::Toolkit {

const std::vector<int> SFXInstance::majorScale = {2, 2, 1, 2, 2, 2, 1};
// The steps add up to 0, so each full cycle returns to the starting pitch, while majorScale climbs
// 12 semitones per cycle.
const std::vector<int> SFXInstance::majorScaleMirrored = {2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
const std::vector<int> SFXInstance::majorScaleLoop = {2, 2, 1, 2, 2, 2, -13};
const std::vector<int> SFXInstance::test = {2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

void SFXInstance::Awake()
{
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void SFXInstance::Update()
{
    if (!autoDestroyOnEnd) return;
    engine::AudioSource* source = audioSource.Get();
    if (!source || !source->IsPlaying()) End();
}

void SFXInstance::OnDisable()
{
    if (autoDestroyOnEnd) End();
}

void SFXInstance::End()
{
    if (parkOnEnd_)
        SFXPool::Park(this);
    else
        engine::Destroy(&GetObject());
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount)
{
    // Sets the pitch outright, so repeated calls do not build up; 12 semitones give about 2.01.
    if (engine::AudioSource* source = audioSource.Get())
        source->pitch = static_cast<float>(std::pow(1.06, static_cast<double>(semitoneCount)));
}

int SFXInstance::SemitonesFor(std::span<const int> scale, int count)
{
    if (scale.empty()) return 0;
    int n = 0;
    // With majorScale and a count of 9, one full cycle gives 12 and two more steps add 4, making
    // 16.
    for (int i = 0; i < count; ++i) n += scale[static_cast<size_t>(i) % scale.size()];
    return n;
}

void SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count)
{
    RisingPitchShiftingSemiTone(SemitonesFor(scale, count));
}

}  // namespace Varn::Toolkit

ENGINE_REGISTER_COMPONENT(Varn::Toolkit::SFXInstance)
