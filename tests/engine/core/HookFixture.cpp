/*
 * Collects what recorders note from their hooks in one shared list, and steps an application so
 * tests can read back what a frame did. A hook is noted before its callback runs, so whatever the
 * callback triggers is listed after the hook that triggered it. Frame and Take empty the list as
 * they hand it over, so consecutive reads don't overlap.
 */
#include "HookFixture.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace engine_test {

ENGINE_REGISTER_COMPONENT(TestRecorder)
ENGINE_REGISTER_COMPONENT(TestUpdateOnly)

namespace {
std::vector<TestRecorder*>& LiveRecorders()
{
    // Function-local, so it exists by the time the first recorder registers itself.
    static std::vector<TestRecorder*> live;
    return live;
}
}  // namespace

TestRecorder::TestRecorder()
{
    LiveRecorders().push_back(this);
}
TestRecorder::~TestRecorder()
{
    std::erase(LiveRecorders(), this);
}

Events& TestRecorder::Log()
{
    static Events events;
    return events;
}

void TestRecorder::Note(std::string_view what)
{
    Log().push_back(std::string(what) + " " + (label.empty() ? GetName() : label));
}

void TestRecorder::Hook(std::string_view hook)
{
    Note(hook);
    if (onHook) onHook(hook);
}

void TestRecorder::ForgetCallbacks()
{
    for (TestRecorder* r : LiveRecorders()) r->onHook = nullptr;
}

// The app member is declared before scene, so it is already built when this reference is bound.
EngineTest::EngineTest() : scene(app.GetScene())
{
    engine::Time::Reset();
    engine::Input::Reset();
    TestRecorder::Log().clear();
}

EngineTest::~EngineTest()
{
    engine::Time::Reset();
}

void EngineTest::TearDown()
{
    // The test body's locals are gone by now but app still lives, so a hook fired while app is
    // destroyed must not find a callback that captured them.
    TestRecorder::ForgetCallbacks();
}

void EngineTest::Step(int frames, double seconds)
{
    for (int i = 0; i < frames; ++i) app.Step(seconds);
}

Events EngineTest::Frame(double seconds)
{
    TestRecorder::Log().clear();
    app.Step(seconds);
    return Take();
}

Events EngineTest::Take(std::string_view dropPrefix)
{
    Events out = dropPrefix.empty() ? TestRecorder::Log() : Without(TestRecorder::Log(), dropPrefix);
    TestRecorder::Log().clear();
    return out;
}

TestRecorder* EngineTest::Recorder(const std::string& name, engine::Node* parent)
{
    return scene.CreateObject(name, parent)->AddComponent<TestRecorder>();
}

Events Without(const Events& events, std::string_view prefix)
{
    Events out;
    for (const auto& e : events)
        if (!e.starts_with(prefix)) out.push_back(e);
    return out;
}

}  // namespace engine_test
