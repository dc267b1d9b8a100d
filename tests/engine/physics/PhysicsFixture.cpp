/*
 * Builds the objects the physics tests use and writes down the events they receive. Recorders on
 * different objects append to one shared log, so it shows the order of events across the scene;
 * each line names the receiver first, then the other side.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/reflect/Fields.h"

namespace physics_test {

ENGINE_REGISTER_COMPONENT(ContactRecorder)

std::vector<std::string>& EventLog()
{
    // Lives until the program ends, so a test that reads the log must empty it first.
    static std::vector<std::string> log;
    return log;
}

void ContactRecorder::OnCollisionEnter(const engine::Collision& c)
{
    collisions.push_back(c);
    EventLog().push_back("enter " + GetName() + "<-" + c.gameObject->GetName());
}

void ContactRecorder::OnTriggerEnter(engine::Collider& other)
{
    EventLog().push_back("trigger+ " + GetName() + "<-" + other.GetName());
    // Comes after the log entry, so the event that triggers the destruction is still recorded.
    if (destroySelfOnTrigger) engine::Destroy(&GetObject());
}

void ContactRecorder::OnTriggerExit(engine::Collider& other)
{
    EventLog().push_back("trigger- " + GetName() + "<-" + other.GetName());
}

engine::Object* PhysicsScene::Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool body,
                                  float mass, engine::Node* parent)
{
    engine::Object* o = scene().CreateObject(name, parent);
    // A world position, even under a parent.
    o->GetNode().SetPosition(pos);
    o->AddComponent<engine::BoxCollider>()->size = size;
    if (body) o->AddComponent<engine::Rigidbody>()->mass = mass;
    return o;
}

engine::Object* PhysicsScene::Sphere(const std::string& name, const glm::vec3& pos, float radius, bool body, float mass)
{
    engine::Object* o = scene().CreateObject(name);
    o->GetNode().SetPosition(pos);
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    if (body) o->AddComponent<engine::Rigidbody>()->mass = mass;
    return o;
}

engine::Object* PhysicsScene::Ground(const std::string& name)
{
    // The box is 1 high, so its centre at -0.5 puts the top at 0.
    return Box(name, glm::vec3(0, -0.5f, 0), glm::vec3(40, 1, 40), false);
}

}  // namespace physics_test
