#pragma once
// Varn::Toolkit::SFXInstance — a sound object that goes away by itself.
//
// With autoDestroyOnEnd the object is destroyed on the first frame its audio source
// is missing or no longer playing, and when it is disabled (its parent effect going
// back to a pool, for instance). A default sound object (see SFXPool) is parked for
// reuse instead of being destroyed. audioSource defaults to the source on the same
// object.
//
// The pitch helpers step the source's pitch by semitones with a base of 1.06 per
// step (close to, but not exactly, the twelfth root of 2): n semitones give
// 1.06^n. RisingPitchShiftingScale sums the first `count` steps of a scale (read
// cyclically) and applies that many semitones.
#include <span>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit {

class SFXInstance : public engine::Component {
public:
    ENGINE_COMPONENT(SFXInstance)

    /// Semitone steps of a major scale.
    static const std::vector<int> majorScale;
    /// Up the major scale and back down.
    static const std::vector<int> majorScaleMirrored;
    /// Up the major scale, then 13 semitones down.
    static const std::vector<int> majorScaleLoop;
    /// A ten-step test pattern.
    static const std::vector<int> test;

    bool autoDestroyOnEnd = true;
    engine::Ref<engine::AudioSource> audioSource;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("autoDestroyOnEnd", &SFXInstance::autoDestroyOnEnd);
        f.Field("audioSource", &SFXInstance::audioSource);
    }

    /// Pitch = 1.06^semitoneCount.
    void RisingPitchShiftingSemiTone(int semitoneCount);
    /// Pitch for the sum of scale[i % size] over i < count (0 when count <= 0 or
    /// the scale is empty).
    void RisingPitchShiftingScale(std::span<const int> scale, int count);
    /// The semitones RisingPitchShiftingScale applies.
    static int SemitonesFor(std::span<const int> scale, int count);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    friend class SFXPool;

    /// Ends its sound: parked when it is a default sound object, destroyed otherwise.
    void End();

    bool parkOnEnd_ = false;  // a default sound object (not copied by clones)
    bool parked_ = false;     // sitting in the SFXPool
};

}  // namespace Varn::Toolkit
