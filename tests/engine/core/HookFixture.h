#pragma once
// Shared set-up of the engine core tests: a headless application on a reset clock,
// a log capture, and a recording component that writes "<Hook> <label>" for every
// hook it receives to one list, so a test can assert the exact order of a frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace engine_test {

using Events = std::vector<std::string>;

/// Overrides every hook. Records "<Hook> <label>" (the label defaults to the object's
/// name), then runs `onHook` with the hook's name, if set.
class TestRecorder : public engine::Component {
public:
    ENGINE_COMPONENT(TestRecorder)
    TestRecorder();
    ~TestRecorder() override;

    static Events& Log();
    /// Appends "<what> <label>" to the shared list.
    void Note(std::string_view what);

    std::string label;
    std::function<void(std::string_view hook)> onHook;

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnDisable() override { Hook("OnDisable"); }
    void Start() override { Hook("Start"); }
    void Update() override { Hook("Update"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Hook(paused ? "Pause(True)" : "Pause(False)"); }
    void OnApplicationFocus(bool focused) override { Hook(focused ? "Focus(True)" : "Focus(False)"); }
    void OnApplicationQuit() override { Hook("Quit"); }

    /// Drops every test's callbacks (they capture locals of a finished test).
    static void ForgetCallbacks();

private:
    void Hook(std::string_view hook);
};

/// Overrides Update only.
class TestUpdateOnly : public engine::Component {
public:
    ENGINE_COMPONENT(TestUpdateOnly)
    void Update() override { TestRecorder::Log().push_back("Update " + GetName()); }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    void TearDown() override;

    /// Runs `frames` frames of `seconds` each.
    void Step(int frames = 1, double seconds = 1.0 / 60.0);
    /// Clears the list, runs one frame and answers what it recorded.
    Events Frame(double seconds = 1.0 / 60.0);
    /// The shared list without entries starting with `prefix`, then cleared.
    static Events Take(std::string_view dropPrefix = {});
    /// A new root object with a recorder.
    TestRecorder* Recorder(const std::string& name, engine::Node* parent = nullptr);

    engine::Application app;
    engine::Scene& scene;
    engine::LogCapture log;
};

/// Same list without entries starting with `prefix` (for example "FixedUpdate").
Events Without(const Events& events, std::string_view prefix);

}  // namespace engine_test
