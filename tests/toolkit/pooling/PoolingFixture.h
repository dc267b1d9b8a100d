#pragma once
// Shared set-up of the pooling tests: a running application with its scene, a log
// capture, templates kept outside the scene, and a listener probe that writes what
// it hears (and the state of its object at that moment) to one event list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolsManager.h"

namespace pooling_test {

/// Writes "<object name>.awake" / ".reset" / ".release", with ":inactive" when its
/// object's own flag is off at that moment.
class PoolListenerProbe : public engine::Component, public Varn::Toolkit::PooledObjectListener {
public:
    ENGINE_COMPONENT(PoolListenerProbe)
    static std::vector<std::string>& Events();
    void Awake() override { Record("awake"); }
    void OnRelease() override { Record("release"); }
    void OnReset() override { Record("reset"); }

private:
    void Record(const std::string& what);
};

class PoolingTest : public ::testing::Test {
protected:
    using PoolsManager = Varn::Toolkit::Pooling::PoolsManager;
    using PooledObject = Varn::Toolkit::Pooling::PooledObject;

    PoolingTest();
    ~PoolingTest() override;

    /// A template outside the scene named `name`, with a PooledObject unless `pooled` is false.
    engine::Object* MakeTemplate(const std::string& name, bool pooled = true);
    /// A manager on a new root object, with a "Container" child as poolsContainer;
    /// its fields are set before its creation runs.
    PoolsManager* MakeManager(std::vector<PoolsManager::PreloadTemplate> preload = {},
                              const std::string& name = "Pools");
    /// A copy of `tmpl` (its PooledObject when pooled) under `parent`, at the origin.
    PooledObject* Take(engine::Object* tmpl, engine::Node* parent = nullptr, bool startActive = false);
    void Steps(int frames, double seconds = 1.0 / 60.0);

    static const PoolsManager::Pool& PoolOf(const PoolsManager* manager, const engine::Object* tmpl)
    {
        return manager->Pools().at(tmpl->GetInstanceID());
    }
    static std::vector<std::string> ChildNames(const engine::Node& node);

    engine::Application app;
    engine::Scene& scene = app.GetScene();
    engine::LogCapture log;
    std::vector<engine::Ref<engine::Object>> templates;
};

}  // namespace pooling_test
