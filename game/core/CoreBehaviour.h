#pragma once
// CoreBehaviour: the base of the game components that read the run's definitions.
// CoreDef() finds the first CoreDefProvider on the component's object or an
// ancestor and keeps its record; with none it warns "CoreBehaviour should be a
// child of its CoreDefProvider" on every access and answers none.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"
#include "game/core/CoreDef.h"

class CoreBehaviour : public engine::Component {
public:
    ENGINE_COMPONENT(CoreBehaviour)

    template <class F>
    static void Reflect(F&)
    {}

    /// The run's root definitions, or none outside a provider's hierarchy.
    const ::CoreDef* CoreDef() const;

private:
    mutable std::shared_ptr<const ::CoreDef> coreDef_;
};
