#pragma once
// Varn::Toolkit::DelayedDestroy — gives its object back (to its pool, or destroys
// it when it is not a pooled copy) `delay` seconds after its first frame, and again
// after each reuse from a pool. With unscaledTime the countdown runs on real time,
// so it also ends while the game's time scale is 0.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Varn::Toolkit {

class DelayedDestroy : public engine::Component, public PooledObjectListener {
public:
    ENGINE_COMPONENT(DelayedDestroy)

    float delay = 1.0f;
    bool unscaledTime = false;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("delay", &DelayedDestroy::delay);
        f.Field("unscaledTime", &DelayedDestroy::unscaledTime);
        f.Field("remainingDelay", &DelayedDestroy::remainingDelay, engine::NotAuthored);
    }

    float RemainingDelay() const { return remainingDelay; }

    void Start() override;
    void Update() override;
    void OnRelease() override {}
    void OnReset() override;

private:
    float remainingDelay = 0.0f;
};

}  // namespace Varn::Toolkit
