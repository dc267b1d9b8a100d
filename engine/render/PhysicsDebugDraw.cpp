/*
 * Flips a shared flag in Update and, in LateUpdate, collects the physics world's line points and
 * colours and passes them to the scene's renderer.
 */
#include "engine/render/PhysicsDebugDraw.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

bool PhysicsDebugDraw::enabled = false;

void PhysicsDebugDraw::Update()
{
    if (Input::GetKeyDown(KeyCode::F3)) enabled = !enabled;
}

void PhysicsDebugDraw::LateUpdate()
{
    // Emptied before the flag is tested, so LastPointCount falls to 0 once the view is off.
    points_.clear();
    colors_.clear();
    if (!enabled) return;
    Scene* scene = GetScene();
    if (!scene) return;
    PhysicsWorld* world = PhysicsWorld::Find(*scene);
    Renderer* renderer = Renderer::Of(scene);
    if (!world || !renderer) return;
    world->DebugLines(points_, colors_);
    // A world that gives no colours gets white lines.
    renderer->AddDebugLines(points_.data(), colors_.size() >= points_.size() ? colors_.data() : nullptr,
                            points_.size());
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PhysicsDebugDraw)
