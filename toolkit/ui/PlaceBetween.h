#pragma once
// Varn::Toolkit::UI::PlaceBetween — an authoring aid: Place() moves its own node to
// the midpoint of the world positions of `obj1` and `obj2` when both are set.
// Nothing calls it while the game runs.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::UI {

class PlaceBetween final : public engine::Component {
public:
    ENGINE_COMPONENT(PlaceBetween)

    engine::Ref<engine::Node> obj1;
    engine::Ref<engine::Node> obj2;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("obj1", &PlaceBetween::obj1);
        f.Field("obj2", &PlaceBetween::obj2);
    }

    void Place();
};

}  // namespace Varn::Toolkit::UI
