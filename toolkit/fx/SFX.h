#pragma once
// Varn::Toolkit::SFX — a sound to play, embedded in the objects that use it.
//
// Play(parent) makes a sound object under `parent` (a clone of customTemplate, or a
// plain object with a 2D audio source and an SFXInstance), gives it the clip and
// the mixer group, names it "SFX_<clip name>" ("SFX_noclip" without a clip) and
// starts it. The sound object ends when its sound ends or when it is disabled, so a
// sound played under an effect ends with the effect: a clone of customTemplate is
// destroyed then, a default sound object is parked and reused by the next default
// sound (SFXPool). A record with neither template nor clip plays nothing.
//
// pitchVariation gives each play a random pitch in [1 - v, 1 + v] times the source's
// own (0.08: within 8 % either way), so a sound repeated many times does not sound
// identical. The draws come from PitchRandom(), a generator of its own (cosmetic: it
// is not the level generator); tests seed it to replay the same pitches. A variation
// outside 0..0.5 is refused when the record is read.
#include <string>

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Ref.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/random/SeededRandom.h"

namespace engine {
class Node;
}

namespace Varn::Toolkit {

class SFXInstance;

class SFX {
public:
    /// Cloned instead of the default sound object; none: the default one.
    engine::Ref<SFXInstance> customTemplate;
    /// The sound; none: the template's own clip.
    engine::AssetRef<engine::AudioClipAsset> clip;
    /// Name of the mixer group the sound goes through; empty: left as it is
    /// (the default sound object then plays through Master).
    std::string group;
    /// Largest change of pitch, as a fraction (0: always the source's own pitch).
    float pitchVariation = 0.0f;

    /// Largest pitchVariation accepted.
    static constexpr float kMaxPitchVariation = 0.5f;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("customTemplate", &SFX::customTemplate);
        f.Field("clip", &SFX::clip);
        f.Field("group", &SFX::group);
        f.Field("pitchVariation", &SFX::pitchVariation);
    }
    void OnAfterDeserialize() const;

    /// The generator of the pitch draws.
    static SeededRandom& PitchRandom();
    /// A pitch factor in [1 - variation, 1 + variation] drawn from PitchRandom()
    /// (exactly 1, with no draw, when variation <= 0).
    static float RandomPitchFactor(float variation);

    /// Starts the sound under `parent`; answers the sound object, or nullptr when
    /// the record has neither template nor clip.
    SFXInstance* Play(engine::Node* parent) const;

private:
    SFXInstance* Instanciate(engine::Node* parent) const;
    static SFXInstance* createDefaultInstance(engine::Node* parent,
                                              const engine::AssetRef<engine::AudioClipAsset>& clip);
};

}  // namespace Varn::Toolkit
