#pragma once
// PhysicsDemoTrigger: lights its object's MeshRenderer up while any collider is
// inside the object's trigger, and dims it again when the last one leaves. It
// serves the physics test scenes only.
//
// {"$type": "PhysicsDemoTrigger", "idleColor": [...], "litColor": [...]} beside a
// collider with "isTrigger": true.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/reflect/FieldsFwd.h"

namespace engine {

class PhysicsDemoTrigger final : public Component {
public:
    ENGINE_COMPONENT(PhysicsDemoTrigger)

    glm::vec4 idleColor{0.35f, 0.35f, 0.45f, 1.0f};
    glm::vec4 litColor{1.0f, 0.85f, 0.2f, 1.0f};
    /// Colliders inside now.
    int inside = 0;
    /// Enters seen since the start.
    int enterCount = 0;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("idleColor", &PhysicsDemoTrigger::idleColor);
        f.Field("litColor", &PhysicsDemoTrigger::litColor);
        f.Field("inside", &PhysicsDemoTrigger::inside, NotAuthored);
        f.Field("enterCount", &PhysicsDemoTrigger::enterCount, NotAuthored);
    }

    bool IsLit() const { return inside > 0; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Show();
};

}  // namespace engine
