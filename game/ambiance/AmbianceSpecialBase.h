#pragma once
// Ambiance::AmbianceSpecialBase — base of the components that give an object the
// shared special materials of the AmbianceController. On its first frame (Start) it
// runs Apply() when autoApply is set; Apply() does nothing here.
#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace Ambiance {

class AmbianceSpecialBase : public engine::Component {
public:
    ENGINE_COMPONENT(AmbianceSpecialBase)

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("autoApply", &AmbianceSpecialBase::autoApply);
    }

    void Start() override;

    /// Gives the object its special material(s). Empty in the base.
    virtual void Apply() {}

private:
    bool autoApply = true;
};

}  // namespace Ambiance
