#pragma once
// Varn::Toolkit::UI::SortingLayer — the sorting layer name and order meant for the
// mesh renderer on its own object, for scenes that draw a 3D renderer among 2D
// elements.
//
// The engine's MeshRenderer draws in one opaque pass and has no sorting layer or
// order, so there is nothing to hand the values to: the component only carries them
// (authored, read and copied with the scene). A renderer that learns to sort can read
// them from here.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace Varn::Toolkit::UI {

class SortingLayer final : public engine::Component {
public:
    ENGINE_COMPONENT(SortingLayer)

    std::string SortingLayerName = "Default";
    int SortingOrder = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("SortingLayerName", &SortingLayer::SortingLayerName);
        f.Field("SortingOrder", &SortingLayer::SortingOrder);
    }
};

}  // namespace Varn::Toolkit::UI
