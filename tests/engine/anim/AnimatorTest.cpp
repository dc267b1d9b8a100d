// Animator: parameters and their warnings, the state graph (triggers, conditions,
// exit times, cross-fades), events, key-framed child nodes and the speed parameter,
// driven frame by frame through the Application.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"

namespace engine_test {

/// Writes down every animation event it receives; "DisableNow" switches its object off.
class TestEventReceiver : public engine::Component, public engine::AnimationEventReceiver {
public:
    ENGINE_COMPONENT(TestEventReceiver)
    std::vector<std::string> received;
    void OnAnimationEvent(const std::string& function) override
    {
        received.push_back(function);
        // Runs inside the event callback and switches off the whole object, including an Animator
        // sitting on it.
        if (function == "DisableNow") GetObject().SetActive(false);
    }
};
ENGINE_REGISTER_COMPONENT(TestEventReceiver)

namespace {

// Lengths are chosen off the 1/60 s grid so every crossing falls inside one frame.
const char* kCharacter = R"({
  "parameters": [
    {"name": "Jump", "type": "TRIGGER"},
    {"name": "Grounded", "type": "BOOL", "defaultBool": true},
    {"name": "Height", "type": "FLOAT", "defaultFloat": 5},
    {"name": "RunningSpeed", "type": "FLOAT", "defaultFloat": 1},
    {"name": "Lives", "type": "INT", "defaultInt": 3}
  ],
  "clips": [
    {"name": "Run", "length": 1,
     "tracks": [{"path": "Body/ArmL", "property": "POSITION", "x": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}],
     "events": [{"time": 0.505, "functionName": "Step"}]},
    {"name": "Jump", "length": 0.51,
     "tracks": [{"path": "Body", "property": "SCALE", "all": {"keys": [[0, 2], [0.51, 2]]}}]},
    {"name": "Fall", "length": 1}
  ],
  "states": [
    {"name": "Run", "clip": "Run", "loop": true, "speedParameter": "RunningSpeed"},
    {"name": "Jump", "clip": "Jump"},
    {"name": "Fall", "clip": "Fall"},
    {"name": "Land"}
  ],
  "transitions": [
    {"from": "Run", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
    {"from": "Jump", "to": "Fall", "hasExitTime": true, "exitTime": 1},
    {"from": "Fall", "to": "Land", "conditions": [{"parameter": "Grounded", "mode": "IF"},
                                                {"parameter": "Height", "mode": "LESS", "threshold": 0.1}]},
    {"to": "Run", "conditions": [{"parameter": "Lives", "mode": "EQUALS", "threshold": 9}], "duration": 0.5}
  ]
})";

// Builds a controller from JSON text. Read errors become non-fatal test failures and the
// controller is returned regardless, because a fatal assertion needs a function that returns void.
std::shared_ptr<const engine::AnimatorController> Controller(const char* json)
{
    auto c = std::make_shared<engine::AnimatorController>();
    engine::ReadContext ctx;
    engine::ReadFields(*c, engine::Json::parse(json), ctx);
    for (const auto& e : ctx.errors) ADD_FAILURE() << e.ToString();
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Builds Character/Body/ArmL, the hierarchy that the track paths "Body" and "Body/ArmL" in
    // kCharacter are resolved against from the animator's object. The receiver sits on that same
    // object to get the clip events.
    AnimatorTest()
    {
        engine::Time::Reset();
        character = app.GetScene().CreateObject("Character");
        body = app.GetScene().CreateObject("Body", &character->GetNode());
        arm = app.GetScene().CreateObject("ArmL", &body->GetNode());
        // A rest height that no track animates, so a test can tell whether animating x disturbs y.
        arm->GetNode().SetLocalPosition({0, 3, 0});
        receiver = character->AddComponent<TestEventReceiver>();
        animator = character->AddComponent<engine::Animator>();
        animator->controller = engine::AssetRef<engine::AnimatorController>(Controller(kCharacter), "test");
    }
    // The clock is static and outlives the fixture, so it is reset here as well as in the
    // constructor.
    ~AnimatorTest() override { engine::Time::Reset(); }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) app.Step(1.0 / 60.0);
    }
    /// Steps until the state changes (at most `limit` frames); answers the frames run.
    int FramesUntilStateLeaves(const std::string& state, int limit = 200)
    {
        // Counts from 1, so the answer includes the frame in which the state changed; -1 means it
        // never did within the limit.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (animator->CurrentStateName() != state) return i;
        }
        return -1;
    }

    // Declared before app, so it is constructed first and destroyed last.
    engine::LogCapture log;
    engine::Application app;
    engine::Object* character = nullptr;
    engine::Object* body = nullptr;
    engine::Object* arm = nullptr;
    TestEventReceiver* receiver = nullptr;
    engine::Animator* animator = nullptr;
};

// GetBool on a trigger tells whether it is still pending. The trigger is set between frames and
// only the next Step acts on it.
TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt)
{
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->GetBool("Jump"));
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));

    // A trigger no transition of the current state uses stays set.
    animator->SetTrigger(engine::Animator::StringToHash("Jump"));
    // Five frames are about 0.083 s, well short of the 0.51 s clip, so the exit to Fall cannot
    // interfere.
    Step(5);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_TRUE(animator->GetBool("Jump"));
}

TEST_F(AnimatorTest, ResetTriggerPreventsTheTransition)
{
    Step();
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

// The frame that takes the trigger enters Jump without advancing its clip. Counting therefore
// starts at clip time 0, and 31 frames give 0.517 s, the first multiple of 1/60 s past 0.51.
TEST_F(AnimatorTest, ExitTimeLeavesAStateInTheFrameItsClipEnds)
{
    Step();
    animator->SetTrigger("Jump");
    Step();
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    // 0.51 s: still playing after 30 frames (0.5 s), over in the 31st.
    EXPECT_EQ(FramesUntilStateLeaves("Jump"), 31);
    EXPECT_EQ(animator->CurrentStateName(), "Fall");
}

// The rows share one animator and run in order. The first three must leave it in Fall for the next
// to mean anything, and the row that reaches Land comes last because no condition set here leads
// out again.
TEST_F(AnimatorTest, BoolAndFloatConditionsMustAllHold)
{
    animator->Play("Fall");
    struct Case {
        bool grounded;
        float height;
        const char* state;
    };
    const Case cases[] = {
        {false, 0.0f, "Fall"},  // bool fails
        {true, 0.2f, "Fall"},   // float fails
        {true, 0.1f, "Fall"},   // LESS is strict
        {true, 0.05f, "Land"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grounded ? "grounded " : "airborne ") + std::to_string(c.height));
        animator->SetBool("Grounded", c.grounded);
        animator->SetFloat("Height", c.height);
        Step();
        EXPECT_EQ(animator->CurrentStateName(), c.state);
        // Unlike a trigger, a bool keeps its value when a transition uses it.
        EXPECT_EQ(animator->GetBool("Grounded"), c.grounded);
        EXPECT_FLOAT_EQ(animator->GetFloat("Height"), c.height);
    }
}

// Setting an unknown parameter logs a warning the first time its name is seen. Here "Speed" is set
// twice and also read, yet appears once in the log.
TEST_F(AnimatorTest, AMissingParameterWarnsOncePerNameAndChangesNothing)
{
    Step();
    animator->SetFloat("Speed", 2);
    animator->SetFloat("Speed", 3);
    animator->SetTrigger("Jmup");
    EXPECT_FALSE(animator->GetBool("Speed"));
    EXPECT_FALSE(animator->HasParameter("Speed"));
    EXPECT_TRUE(animator->HasParameter("Jump"));
    EXPECT_TRUE(animator->HasParameter(engine::Animator::StringToHash("RunningSpeed")));
    Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    // Compares the whole list, so a warning from HasParameter or from the repeated "Speed" would
    // fail the test.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Parameter 'Speed' does not exist.", "Parameter 'Jmup' does not exist."}));

    // An unknown state is likewise warned about and leaves the current one playing.
    animator->Play("Flying");
    EXPECT_EQ(log.Count("State 'Flying' does not exist."), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

// Records the frame number of each delivery over 150 frames, or 2.5 s. The third crossing, at
// 2.505 s, would fall in frame 151, so exactly two are expected.
TEST_F(AnimatorTest, AnEventFiresInTheFrameThatPassesItOncePerLoop)
{
    std::vector<int> frames;
    for (int frame = 1; frame <= 150; ++frame) {
        size_t before = receiver->received.size();
        Step();
        if (receiver->received.size() != before) frames.push_back(frame);
        // Catches an event delivered twice in one frame, which the frame list alone would not
        // show.
        ASSERT_LE(receiver->received.size(), before + 1);
    }
    // 0.505 s into a 1 s loop: frames 31 and 91.
    EXPECT_EQ(frames, (std::vector<int>{31, 91}));
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"Step", "Step"}));
}

// The arm's x curve is a straight line from 0 to 1 over one second, so 15 frames put it at 0.25.
TEST_F(AnimatorTest, AKeyFramedClipMovesAChildByPathAndKeepsItsOtherAxes)
{
    Step(15);
    const glm::vec3 p = arm->GetNode().LocalPosition();
    EXPECT_NEAR(p.x, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 3);  // not animated: the rest value
    // Run has no scale track, so the body still has its own scale until Jump starts.
    EXPECT_FLOAT_EQ(body->GetNode().LocalScale().x, 1);

    animator->SetTrigger("Jump");
    Step();
    // Run to Jump has no duration, so the new clip's scale of 2 applies in full in the very frame
    // of the transition.
    EXPECT_EQ(body->GetNode().LocalScale(), glm::vec3(2));
    // The tolerance of 0.02 leaves room for one more frame of Run, which would move x by 1/60,
    // about 0.017.
    EXPECT_NEAR(arm->GetNode().LocalPosition().x, 0.25f, 0.02f);  // no longer driven
}

// At speed 2 the 15 frames cover 0.5 s of the one-second clip, just short of the event at 0.505.
TEST_F(AnimatorTest, TheSpeedParameterScalesPlayback)
{
    animator->SetFloat("RunningSpeed", 2);
    Step(15);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(arm->GetNode().LocalPosition().x, 0.5f, 1e-4f);
    Step();  // 0.533 s: past the event at 0.505
    EXPECT_EQ(receiver->received.size(), 1u);

    // Speed 0 freezes the clip where it was: 16 frames at double speed, which is 32/60.
    animator->SetFloat("RunningSpeed", 0);
    Step(10);
    EXPECT_NEAR(animator->NormalizedTime(), 32.0f / 60.0f, 1e-4f);
}

// The transition that names no "from" state applies while Jump plays. During the fade Jump stays
// the current state and Run is the next one; Run becomes current only when the fade ends.
TEST_F(AnimatorTest, AnyStateTransitionCrossFadesOverItsDuration)
{
    animator->Play("Jump");
    animator->SetInteger("Lives", 9);
    Step();
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_EQ(animator->NextStateName(), "Run");
    // The condition stops holding here, yet the fade that has begun carries on.
    animator->SetInteger("Lives", 3);
    Step(15);  // half of the 0.5 s fade
    EXPECT_TRUE(animator->IsInTransition());
    // Halfway from Jump's 2 to the rest value 1 (Run does not scale the body).
    EXPECT_NEAR(body->GetNode().LocalScale().x, 1.5f, 1e-3f);
    // That makes 45 frames, or 0.75 s, since the fade began, comfortably more than its 0.5 s.
    Step(30);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FLOAT_EQ(body->GetNode().LocalScale().x, 1);  // faded all the way to the rest value
    // A scale set by hand shows whether the animator still writes to it; a leftover write of the
    // rest value would bring it back to 1.
    body->GetNode().SetLocalScale(glm::vec3(4));
    Step();
    EXPECT_FLOAT_EQ(body->GetNode().LocalScale().x, 4);  // Run leaves the body alone
}

// Changes both the state and a parameter first, so that each has something to lose. The checks
// follow without a Step: activating the object is enough to restart the animator.
TEST_F(AnimatorTest, EnablingAgainEntersTheDefaultStateWithDefaultParameters)
{
    animator->Play("Fall");
    animator->SetFloat("Height", 0.5f);
    Step();
    character->SetActive(false);
    character->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FLOAT_EQ(animator->GetFloat("Height"), 5);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
}

// Mistakes between parts of a controller, such as a transition to an unknown state, are reported
// while it is read. Each row holds one mistake and expects one error that gives the place or the
// repeated name.
TEST_F(AnimatorTest, ABrokenControllerIsRejectedWithTheName)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "states/0: unknown clip \"Nope\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "hasExitTime": true}]})",
         "transitions/0: unknown state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]})",
         "transitions/0: unknown parameter \"X\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
         "transitions/0: a transition needs a condition or an exit time"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states are named \"A\""},
        {R"({"parameters": [{"name": "P", "type": "BOOL"}], "states": [{"name": "A", "speedParameter": "P"}]})",
         "states/0: speed parameter \"P\" is not a FLOAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::AnimatorController controller;
        engine::ReadContext ctx;
        engine::ReadFields(controller, engine::Json::parse(c.json), ctx);
        // Fatal, because the next line needs the first error to exist.
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_EQ(ctx.errors[0].message, c.message);
    }
}

TEST_F(AnimatorTest, SettingAParameterToItsValueKeepsTheGraphAnsweringAsBefore)
{
    // The transitions are tried again only after a change: set, unchanged, then
    // changed again, the graph answers each time as if it were tried every frame.
    animator->SetFloat("Height", 5);
    animator->SetTrigger("Jump");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    Step(40);  // the exit time of Jump moves on to Fall with no parameter changed
    EXPECT_EQ(animator->CurrentStateName(), "Fall");
    for (int i = 0; i < 10; ++i) {
        animator->SetFloat("Height", 5);  // the same value, every frame
        Step();
    }
    EXPECT_EQ(animator->CurrentStateName(), "Fall");
    animator->SetFloat("Height", 0);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Land");
    animator->SetInteger(engine::Animator::StringToHash("Lives"), 9);
    Step();
    EXPECT_EQ(animator->NextStateName(), "Run");
}

// A character out of the camera's view keeps its pose back (time, events and
// transitions go on); the frame it comes into view shows the pose of that moment.
TEST_F(AnimatorTest, AHiddenCharacterWritesItsPoseTheFrameItComesIntoView)
{
    auto renderer = engine::Renderer::Attach(app.GetScene());
    auto* device = static_cast<engine::NullDevice*>(&renderer->Device());
    engine::Object* eye = app.GetScene().CreateObject("Camera");
    eye->AddComponent<engine::Camera>();
    eye->GetNode().SetPosition({0, 3, -10});
    eye->GetNode().SetEulerAngles({0, 180, 0});  // looking away
    arm->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
    arm->AddComponent<engine::MeshRenderer>();
    animator->cullWhenHidden = true;

    Step(30);  // Run moves ArmL.x from 0 to 1 over a second
    EXPECT_TRUE(animator->IsPosePending());
    EXPECT_FLOAT_EQ(arm->GetNode().LocalPosition().x, 0);  // where it stood
    EXPECT_EQ(receiver->received, std::vector<std::string>{});
    Step(1);  // the event at 0.505 s still fires
    EXPECT_EQ(receiver->received, std::vector<std::string>{"Step"});
    animator->SetTrigger("Jump");  // and the graph still answers
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    Step(40);
    EXPECT_EQ(animator->CurrentStateName(), "Fall");
    animator->SetInteger("Lives", 9);  // back to Run, with a cross-fade of 0.5 s
    Step(45);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_TRUE(animator->IsPosePending());

    eye->GetNode().SetEulerAngles({0, 0, 0});
    Step();
    EXPECT_FALSE(animator->IsPosePending());
    const float x = arm->GetNode().LocalPosition().x;
    EXPECT_NEAR(x, animator->NormalizedTime() - std::floor(animator->NormalizedTime()), 1e-4f);
    const glm::vec3 world = arm->GetNode().Position();  // under the Body that Jump left scaled
    bool drawn = false;
    for (const auto& c : device->Calls())
        if (c.kind == engine::NullDevice::CallKind::Batch && c.count == 1 && c.firstPosition == world) drawn = true;
    EXPECT_TRUE(drawn) << "the arm is drawn where the pose of this frame puts it";
    Step();
    EXPECT_FALSE(animator->IsPosePending());
    EXPECT_NE(arm->GetNode().LocalPosition().x, x);  // and it animates while seen

    // Without the setting, the pose is written in view or not.
    eye->GetNode().SetEulerAngles({0, 180, 0});
    Step(2);
    EXPECT_TRUE(animator->IsPosePending());
    animator->cullWhenHidden = false;
    animator->Rebind();
    Step(2);
    EXPECT_FALSE(animator->IsPosePending());
    const float seenX = arm->GetNode().LocalPosition().x;
    Step();
    EXPECT_NE(arm->GetNode().LocalPosition().x, seenX);
}

// The menu controller of the content folder: shown on enable, hidden on the "Hide"
// trigger while the game is paused, and switched off by its own event at the end.
TEST(AnimatorContentTest, TheMenuHidesWithTheClockStoppedAndCallsDisableNow)
{
    engine::Time::Reset();
    engine::LogCapture log;
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<engine::ContentError> errors;
    auto controller = engine::Assets::Load<engine::AnimatorController>("anim/MenuShowHide.json", &errors);
    engine::Assets::SetContentRoot(previousRoot);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(controller);

    engine::Application app;
    engine::Object* menu = app.GetScene().CreateObject("Menu");
    menu->AddComponent<engine::CanvasGroup>();  // what the fade animates
    auto* receiver = menu->AddComponent<TestEventReceiver>();
    auto* animator = menu->AddComponent<engine::Animator>();
    animator->controller = engine::AssetRef<engine::AnimatorController>(controller, "anim/MenuShowHide.json");
    animator->unscaledTime = true;
    engine::Time::SetTimeScale(0);

    app.Step(1.0 / 60.0);
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_LT(menu->GetNode().LocalScale().x, 0.95f);
    for (int i = 0; i < 30; ++i) app.Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(menu->GetNode().LocalScale().x, 1);

    animator->SetTrigger("Hide");
    int frames = 0;
    while (menu->ActiveSelf() && frames < 60) {
        app.Step(1.0 / 60.0);
        ++frames;
    }
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_GE(frames, 9);  // 0.15 s after the frame that took the trigger
    EXPECT_LE(frames, 11);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"DisableNow"}));
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    engine::Time::Reset();
}

}  // namespace
}  // namespace engine_test
