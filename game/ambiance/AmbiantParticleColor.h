#pragma once
// Ambiance::AmbiantParticleColor — gives the particle system on its own object the
// start colour of the current ambiance's special colour `id`, on its first frame
// and after every ambiance change (new particles take it; living ones keep theirs).
// The subscription ends when the component is destroyed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"
#include "engine/render/ParticleSystem.h"

namespace Ambiance {

class AmbiantParticleColor : public engine::Component {
public:
    ENGINE_COMPONENT(AmbiantParticleColor)

    /// The particle system coloured; replaced on the first frame by the one on the
    /// same object.
    engine::Ref<engine::ParticleSystem> part;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("id", &AmbiantParticleColor::id);
        f.Field("part", &AmbiantParticleColor::part, engine::NotAuthored);
    }

    void Start() override;
    void OnDestroy() override;

    /// Sets the start colour from the current ambiance (nothing without a particle
    /// system, a current ambiance or a special colour of that id).
    void onAmbianceChange();

private:
    /// Special colour id.
    std::string id;
    engine::Subscription ambianceChange_;
};

}  // namespace Ambiance
