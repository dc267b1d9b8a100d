#pragma once
// Small scene builders for the physics tests: an Application driven one fixed step
// (0.02 s) a call, boxes and spheres with or without bodies, and a component that
// records the contact and trigger events it receives.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Application.h"

namespace physics_test {

/// Every event any recorder received, in order: "enter ball<-ground", "trigger+ zone<-ball", "trigger- ...".
std::vector<std::string>& EventLog();

class ContactRecorder : public engine::Component {
public:
    ENGINE_COMPONENT(ContactRecorder)
    std::vector<engine::Collision> collisions;
    bool destroySelfOnTrigger = false;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

struct PhysicsScene {
    struct ClockReset {
        ClockReset() { engine::Time::Reset(); }
    } clockReset;  // before the Application is made
    engine::Application app;

    engine::Scene& scene() { return app.GetScene(); }
    engine::PhysicsWorld& world() { return engine::PhysicsWorld::Of(scene()); }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) app.Step(0.02);
    }

    engine::Object* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool body, float mass = 1,
                        engine::Node* parent = nullptr);
    engine::Object* Sphere(const std::string& name, const glm::vec3& pos, float radius, bool body, float mass = 1);
    /// A large static floor whose top face is at y = 0.
    engine::Object* Ground(const std::string& name = "ground");
};

}  // namespace physics_test
