// Application: fixed steps on the game clock, and the clocks each pass reads.
#include "../core/HookFixture.h"

namespace engine_test {
namespace {

class ApplicationTest : public EngineTest {};

TEST_F(ApplicationTest, FixedStepsFollowTheScaledGameClock)
{
    struct Case {
        const char* name;
        float timeScale;
        std::vector<double> frames;  // real seconds of each frame
        int fixedSteps;
    };
    const std::vector<double> sixtyFps(6, 1.0 / 60.0);
    // The counts follow from a fixed step of 0.02 game seconds. Six frames at 60 fps make 0.1,
    // thus 5 steps; 0.33 makes 16 and leaves 0.01, which the next 0.01 fills up to a 17th; 0.12
    // real seconds at half speed are 0.06, thus 3. The 5 second frame gives 16 steps instead of
    // 250.
    const Case cases[] = {
        {"60 fps: five steps in six frames", 1, sixtyFps, 5},
        {"one long frame", 1, {0.1}, 5},
        {"a stall is cut short", 1, {5.0}, 16},
        {"sixteen and a half steps, then the half that is left", 1, {0.33, 0.01}, 17},
        {"half speed", 0.5f, {0.04, 0.04, 0.04}, 3},
        {"stopped clock", 0, std::vector<double>(10, 0.1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is static and outlives each local application, so time and scale from the
        // previous case must be cleared.
        engine::Time::Reset();
        engine::Application local;
        auto* r = local.GetScene().CreateObject("A")->AddComponent<TestRecorder>();
        local.Step(0);  // started: in the fixed-step list from now on
        engine::Time::SetTimeScale(c.timeScale);
        int steps = 0;
        r->onHook = [&](std::string_view hook) {
            if (hook != "FixedUpdate") return;
            ++steps;
            EXPECT_TRUE(engine::Time::InFixedStep());
            EXPECT_EQ(engine::Time::DeltaTime(), engine::Time::FixedDeltaTime());
        };
        for (double seconds : c.frames) local.Step(seconds);
        EXPECT_EQ(steps, c.fixedSteps);
        // The hook refers to steps, which goes out of scope before the application does.
        r->onHook = nullptr;
    }
}

TEST_F(ApplicationTest, TheClockIsFixedDuringAFrame)
{
    TestRecorder* a = Recorder("A");
    TestRecorder* b = Recorder("B");
    std::vector<double> seen;
    auto note = [&](std::string_view hook) {
        if (hook == "Update" || hook == "LateUpdate") {
            seen.push_back(engine::Time::GameTime());
            EXPECT_FALSE(engine::Time::InFixedStep());
            EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.25f);
        }
    };
    a->onHook = note;
    b->onHook = note;
    // 0.25 is exact in binary, so the times below can be compared for equality.
    Step(1, 0.25);
    // Two recorders, each noting one Update and one LateUpdate.
    ASSERT_EQ(seen.size(), 4u);
    for (double t : seen) EXPECT_EQ(t, 0.25);
    EXPECT_EQ(engine::Time::FrameCount(), 1);
    EXPECT_EQ(engine::Time::RealTime(), 0.25);
    engine::Time::SetTimeScale(0);
    seen.clear();
    a->onHook = b->onHook = [&](std::string_view hook) {
        if (hook == "Update") {
            EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
            EXPECT_EQ(engine::Time::UnscaledDeltaTime(), 0.25f);
        }
    };
    Step(1, 0.25);
    EXPECT_EQ(engine::Time::GameTime(), 0.25);
    EXPECT_EQ(engine::Time::RealTime(), 0.5);
}

}  // namespace
}  // namespace engine_test
