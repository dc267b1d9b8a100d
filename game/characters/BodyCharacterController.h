#pragma once
// BodyCharacterController: the player's physics companion. Every physics step while
// enabled it makes the body's velocity exactly the requested one (a mass-independent
// velocity change; zero when nothing is requested) and keeps the body on the ground
// plane (y = 0). SetActive(false) makes the body kinematic and stops that work.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/FieldsFwd.h"

class BodyCharacterController final : public engine::Component {
public:
    ENGINE_COMPONENT(BodyCharacterController)

    engine::Ref<engine::Rigidbody> body;
    glm::vec3 requestVelocity{0.0f};

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("body", &BodyCharacterController::body);
        f.Field("requestVelocity", &BodyCharacterController::requestVelocity, engine::NotAuthored);
    }

    void SetActive(bool active);
    void SetVelocity(const glm::vec3& moveVelocity) { requestVelocity = moveVelocity; }

    void FixedUpdate() override;
};
