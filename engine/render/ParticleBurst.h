#pragma once
// ParticleBurst: `count` particles at once, `time` seconds into each cycle of a
// particle system (a count of 0 emits nothing).
#include "engine/reflect/FieldsFwd.h"

namespace engine {

struct ParticleBurst {
    float time = 0.0f;
    int count = 30;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("time", &ParticleBurst::time);
        f.Field("count", &ParticleBurst::count);
    }
};

}  // namespace engine
