/*
 * Builds the world the pooling tests run in and cleans up behind them. Templates live outside the
 * scene and are tracked by Ref, managers get their fields before they wake, and probes report to
 * one shared list of events.
 */
#include "PoolingFixture.h"

#include "engine/reflect/Fields.h"

namespace pooling_test {

std::vector<std::string>& PoolListenerProbe::Events()
{
    // One list for the whole process, so the fixture's constructor empties it to keep events of an
    // earlier test out.
    static std::vector<std::string> events;
    return events;
}

void PoolListenerProbe::Record(const std::string& what)
{
    Events().push_back(GetName() + "." + what + (GetObject().ActiveSelf() ? "" : ":inactive"));
}

PoolingTest::PoolingTest()
{
    engine::Time::Reset();
    PoolListenerProbe::Events().clear();
}

PoolingTest::~PoolingTest()
{
    // No scene owns the templates, so they are destroyed here, while the application member still
    // exists. Those a test has already destroyed are skipped.
    for (const engine::Ref<engine::Object>& t : templates)
        if (t) engine::DestroyImmediate(t.Get());
    engine::Time::Reset();
}

engine::Object* PoolingTest::MakeTemplate(const std::string& name, bool pooled)
{
    engine::Object* t = engine::Object::Create(name, nullptr);
    if (pooled) t->AddComponent<PooledObject>();
    templates.emplace_back(t);
    return t;
}

PoolingTest::PoolsManager* PoolingTest::MakeManager(std::vector<PoolsManager::PreloadTemplate> preload,
                                                    const std::string& name)
{
    engine::Object* o = scene.CreateObject(name);
    // Kept inactive until the container and the preload list are set, because the manager fills
    // its pools from them when it is created.
    o->SetActive(false);
    auto* manager = o->AddComponent<PoolsManager>();
    manager->poolsContainer = &scene.CreateObject("Container", &o->GetNode())->GetNode();
    manager->preloadTemplates = std::move(preload);
    o->SetActive(true);
    return manager;
}

PoolingTest::PooledObject* PoolingTest::Take(engine::Object* tmpl, engine::Node* parent, bool startActive)
{
    return PoolsManager::InstantiateTemplate(tmpl->GetComponent<PooledObject>(), parent, glm::vec3(0.0f),
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), startActive);
}

void PoolingTest::Steps(int frames, double seconds)
{
    for (int i = 0; i < frames; ++i) app.Step(seconds);
}

std::vector<std::string> PoolingTest::ChildNames(const engine::Node& node)
{
    std::vector<std::string> names;
    // Objects already marked for destruction may still hang under their parent and are left out.
    for (const engine::Node* child : node.Children())
        if (!child->GetObject().IsDestroying()) names.push_back(child->GetObject().GetName());
    return names;
}

}  // namespace pooling_test

ENGINE_REGISTER_COMPONENT(pooling_test::PoolListenerProbe)
