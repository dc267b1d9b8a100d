// The one-finger joystick under real injected touches: strength and dead zone, the
// reference point pulled after the finger, release and cancel, touches that begin
// over the UI, and who hears it (only the playing state's receiver).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "game/characters/InputController.h"
#include "game/characters/Player.h"
#include "game/core/CoreController.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/ScoreController.h"
#include "tests/engine/ui/UiFixture.h"

namespace game_test {
namespace {

/// Records every call as text: "Down", "Move x,y,z r", "Up", "Cancel".
class RecordingListener final : public IInputsListener {
public:
    std::vector<std::string> calls;

    void InputDown() override { calls.push_back("Down"); }
    void InputMove(const glm::vec3& moveDir, float ratio) override
    {
        char text[96];
        // + 0.0f: a negative zero prints as zero
        std::snprintf(text, sizeof text, "Move %.3f,%.3f,%.3f %.3f", moveDir.x + 0.0f, moveDir.y + 0.0f,
                      moveDir.z + 0.0f, ratio);
        calls.push_back(text);
    }
    void InputUp() override { calls.push_back("Up"); }
    void InputCancel() override { calls.push_back("Cancel"); }
};

using Calls = std::vector<std::string>;

// Screen 540×960: dead zone 48 px, full strength at 192 px, the reference point at
// most 240 px behind the finger.
constexpr float kH = 960.0f;

class InputControllerTest : public engine_test::UiFixture {
protected:
    InputControllerTest()
    {
        std::vector<engine::ContentError> errors;
        auto def = engine::Assets::Load<CoreDef>("defs/Core.json", &errors);
        EXPECT_TRUE(def) << (errors.empty() ? "" : errors.front().ToString());
        const engine::AssetRef<CoreDef> ref(def, "defs/Core.json");
        engine::Scene& scene = app.GetScene();
        engine::Object* game = scene.CreateObject("Game");
        game->AddComponent<CoreDefProvider>()->coreDef = ref;
        engine::Object* dyn = scene.CreateObject("Dynamic", &game->GetNode());
        auto* score = scene.CreateObject("Score", &game->GetNode())->AddComponent<ScoreController>();
        engine::Object* ctl = scene.CreateObject("Core", &game->GetNode());
        ctl->SetActive(false);  // fields first: its creation reads them
        core = ctl->AddComponent<CoreController>();
        core->def = ref;
        core->scoreController = score;
        core->SetDynamicCont(dyn);
        ctl->SetActive(true);

        input = scene.CreateObject("Input")->AddComponent<InputController>();
        input->core = core;
        input->maxScreenRatio = 0.2f;
        input->deadZoneRatio = 0.05f;
        input->outsideDeadZoneRatio = 0.25f;
        input->SetListenerOverride(&listener);
        core->Go();
    }
    ~InputControllerTest() override { input->SetListenerOverride(nullptr); }

    /// Runs one frame and answers the listener calls made in it.
    Calls Frame()
    {
        listener.calls.clear();
        app.Step(1.0 / 60);
        return listener.calls;
    }
    Calls Press(glm::vec2 at, int finger = 0)
    {
        engine::Input::InjectPress(at, finger);
        return Frame();
    }
    Calls Drag(glm::vec2 to, int finger = 0)
    {
        engine::Input::InjectDrag(to, finger);
        return Frame();
    }

    engine::LogCapture log;  // the core's own lines ("Enter Game", the warm-up's)
    CoreController* core = nullptr;
    InputController* input = nullptr;
    RecordingListener listener;
};

TEST_F(InputControllerTest, ADragBecomesDirectionTimesStrength)
{
    const glm::vec2 start(200.0f, 300.0f);
    const glm::vec2 dir(0.6f, -0.8f);
    struct Case {
        float dist;
        const char* move;
    } cases[] = {
        {0.0f, "Move 0.000,0.000,0.000 0.000"},     // no drag: no direction
        {30.0f, "Move 0.000,0.000,0.000 0.000"},    // inside the dead zone
        {120.0f, "Move 0.300,-0.400,0.000 0.500"},  // halfway from the dead zone to full
        {192.0f, "Move 0.600,-0.800,0.000 1.000"},  // full strength
        {235.0f, "Move 0.600,-0.800,0.000 1.000"},  // beyond it: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        ASSERT_EQ(Press(start), Calls{"Down"});
        EXPECT_TRUE(input->downValid());
        EXPECT_EQ(input->lastMove(), glm::vec2(0.0f));
        EXPECT_EQ(input->refMouse(), start);
        EXPECT_EQ(Drag(start + dir * c.dist), Calls{c.move});
        EXPECT_EQ(Frame(), Calls{c.move}) << "a finger held still keeps sending its move";
        EXPECT_EQ(input->refMouse(), start) << "within the leash the centre stays";
        engine::Input::InjectRelease();
        ASSERT_EQ(Frame(), Calls{"Up"});
    }
}

TEST_F(InputControllerTest, EqualDeadZoneAndFullStrengthGiveAStep)
{
    input->maxScreenRatio = input->deadZoneRatio;  // 48 px both
    Press({100, 100});
    EXPECT_EQ(Drag({140, 100}), Calls{"Move 0.000,0.000,0.000 0.000"});
    EXPECT_EQ(Drag({150, 100}), Calls{"Move 1.000,0.000,0.000 1.000"});
}

TEST_F(InputControllerTest, TheCentreIsPulledAfterAFingerBeyondTheLeash)
{
    input->outsideDeadZoneRatio = 0.1f;  // a 96 px leash, shorter than full strength (192 px)
    Press({100, 100});
    // Three leashes up in one frame: the frame's move uses the whole distance (not the
    // 96 px left after the pull, which would give 0.333), and the centre ends one
    // leash behind the finger.
    EXPECT_EQ(Drag({100, 100 + 3 * 0.1f * kH}), Calls{"Move 0.000,1.000,0.000 1.000"});
    EXPECT_EQ(input->refMouse(), glm::vec2(100, 388 - 96));
    // Back towards the start: the direction turns at once.
    EXPECT_EQ(Drag({100, 200}), Calls{"Move 0.000,-0.306,0.000 0.306"});
    EXPECT_EQ(input->refMouse(), glm::vec2(100, 292));

    // Without followFinger the centre stays put, until the next touch sets it again.
    input->followFinger = false;
    Drag({100, 0});
    EXPECT_EQ(input->refMouse(), glm::vec2(100, 292));
    engine::Input::InjectRelease();
    Frame();
    Press({300, 300});
    EXPECT_TRUE(input->followFinger);
    Drag({300, 900});
    EXPECT_EQ(input->refMouse(), glm::vec2(300, 804));
}

TEST_F(InputControllerTest, ReleaseSendsUpCancelEndsWithoutItAndIdleFramesCancel)
{
    EXPECT_EQ(Frame(), Calls{"Cancel"});  // no finger
    EXPECT_EQ(Frame(), Calls{"Cancel"});

    Press({100, 100});
    Drag({100, 220});
    const glm::vec2 move = input->lastMove();
    engine::Input::InjectRelease();
    EXPECT_EQ(Frame(), Calls{"Up"});
    EXPECT_FALSE(input->downValid());
    EXPECT_EQ(input->lastMove(), move);
    EXPECT_EQ(Frame(), Calls{"Cancel"});

    Press({100, 100});
    Drag({100, 220});
    engine::Input::InjectCancel();
    EXPECT_EQ(Frame(), Calls{"Cancel"});
    EXPECT_FALSE(input->downValid());
    EXPECT_EQ(input->lastMove(), move);
    EXPECT_EQ(Frame(), Calls{"Cancel"});
}

TEST_F(InputControllerTest, APauseOrFocusChangeCancelsTheTouch)
{
    for (bool focus : {false, true}) {
        SCOPED_TRACE(focus ? "focus" : "pause");
        Press({100, 100});
        if (focus)
            app.NotifyFocus(false);
        else
            app.NotifyPause(true);
        Calls calls = Frame();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "Cancel");
        EXPECT_FALSE(input->downValid());
        if (focus)
            app.NotifyFocus(true);
        else
            app.NotifyPause(false);
        EXPECT_EQ(Drag({100, 300}), (Calls{"Cancel", "Cancel"})) << "the return cancels too";
        EXPECT_EQ(Drag({100, 400}), Calls{"Cancel"}) << "the interrupted touch is not taken again";
        engine::Input::InjectRelease();
        Frame();
        Frame();
    }
}

TEST_F(InputControllerTest, ATouchThatBeginsOverAButtonIsIgnoredForItsWholeLife)
{
    // A 200×200 canvas-unit button at the centre: pixels 220..320 × 430..530.
    AddImage("Button", nullptr, {0, 0}, {200, 200})->GetObject().AddComponent<engine::Button>();
    EXPECT_EQ(Press({270, 480}), Calls{"Cancel"});
    EXPECT_EQ(Drag({270, 100}), Calls{"Cancel"});
    EXPECT_EQ(Frame(), Calls{"Cancel"});
    engine::Input::InjectRelease();
    EXPECT_EQ(Frame(), Calls{"Cancel"});
    EXPECT_FALSE(input->downValid());

    // A touch taken elsewhere keeps steering over the button.
    Frame();
    EXPECT_EQ(Press({270, 300}), Calls{"Down"});
    EXPECT_EQ(Drag({270, 480}), Calls{"Move 0.000,0.917,0.000 0.917"});
}

TEST_F(InputControllerTest, OnlyTheFirstFingerSteers)
{
    Press({100, 100}, 0);
    EXPECT_EQ(Press({400, 800}, 1), Calls{"Move 0.000,0.000,0.000 0.000"});
    EXPECT_EQ(Drag({400, 100}, 1), Calls{"Move 0.000,0.000,0.000 0.000"});
    EXPECT_EQ(Drag({100, 220}, 0), Calls{"Move 0.000,0.500,0.000 0.500"});
}

TEST_F(InputControllerTest, OnlyThePlayingStateHearsTheJoystick)
{
    core->Warmup(0);
    Frame();
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP);
    EXPECT_EQ(Press({100, 100}), Calls{});
    EXPECT_EQ(Drag({100, 220}), Calls{});
    EXPECT_TRUE(input->downValid()) << "the controller's own state still changes";
    EXPECT_EQ(input->lastMove(), glm::vec2(0.0f, 0.5f));

    core->Go();
    EXPECT_EQ(Drag({100, 292}), Calls{"Move 0.000,1.000,0.000 1.000"});
    core->EndSection();
    engine::Input::InjectRelease();
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_FALSE(input->downValid());

    // The playing state's own receiver: the run's player.
    core->Go();
    input->SetListenerOverride(nullptr);
    EXPECT_EQ(Press({100, 100}), Calls{});
    EXPECT_TRUE(input->downValid());
    ASSERT_NE(core->CurrentPlayer(), nullptr);
    EXPECT_EQ(core->GetCurrentInputsListener(), static_cast<IInputsListener*>(core->CurrentPlayer()));
}

TEST_F(InputControllerTest, WithoutACoreNothingIsSentAndSteeringStillWorks)
{
    input->core = nullptr;
    EXPECT_EQ(Press({100, 100}), Calls{});
    EXPECT_EQ(Drag({100, 220}), Calls{});
    EXPECT_EQ(input->lastMove(), glm::vec2(0.0f, 0.5f));
}

}  // namespace
}  // namespace game_test
