/*
 * Drives the body from requestVelocity, which SetVelocity stores and FixedUpdate applies on each
 * physics step, so a request stays in force until it is replaced.
 */
#include "game/characters/BodyCharacterController.h"

#include <glm/gtx/norm.hpp>

#include "engine/reflect/Fields.h"

ENGINE_REGISTER_COMPONENT(BodyCharacterController)

void BodyCharacterController::SetActive(bool active)
{
    engine::Rigidbody* b = body.Get();
    // The order keeps the collision mode valid for the body's kinematic state.
    if (active) {
        SetEnabled(true);
        if (b) {
            b->SetIsKinematic(false);
            b->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
        }
    } else {
        SetEnabled(false);
        if (b) {
            b->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
            b->SetIsKinematic(true);
        }
    }
}

void BodyCharacterController::FixedUpdate()
{
    engine::Rigidbody* b = body.Get();
    if (!b) return;
    // Compares the squared length: requests slower than 1e-5 count as none and stop the body
    // outright.
    if (glm::length2(requestVelocity) >= 1e-10f)
        b->AddForce(requestVelocity - b->Velocity(), engine::ForceMode::VelocityChange);
    else
        b->SetVelocity(glm::vec3(0.0f));
    const glm::vec3 p = b->Position();
    // Keeps x and z, and skips the move when the height is already exactly 0.
    if (p.y != 0.0f) b->MovePosition(glm::vec3(p.x, 0.0f, p.z));
}
