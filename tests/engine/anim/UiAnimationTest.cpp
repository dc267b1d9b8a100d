// Animators on UI elements: the ALPHA, COLOR and ANCHORED_POSITION properties and
// their rest values, the real clock at time scale 0, events reaching every receiver
// of the animator's object, and the shipped menu and counter controllers.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {

/// Writes down the animation events it receives, tagged with its own tag.
class UiEventRecorder : public engine::Component, public engine::AnimationEventReceiver {
public:
    ENGINE_COMPONENT(UiEventRecorder)
    std::string tag;
    std::vector<std::string>* log = nullptr;
    void OnAnimationEvent(const std::string& function) override
    {
        if (log) log->push_back(tag + ":" + function);
        if (function == "DisableNow") GetObject().SetActive(false);
    }
};
ENGINE_REGISTER_COMPONENT(UiEventRecorder)

namespace {

// One second of straight lines: alpha 0 → 1, red 0 → 1 with blue held at 0.5 (green
// not animated), and the anchored position 0 → 200 above its rest value (x not
// animated). An event at 0.5 s.
const char* kPanel = R"({
  "parameters": [{"name": "Go", "type": "TRIGGER"}],
  "clips": [
    {"name": "Fade", "length": 1,
     "tracks": [
       {"path": "", "property": "ALPHA", "all": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}},
       {"path": "", "property": "COLOR", "x": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}, "z": {"keys": [[0, 0.5]]}},
       {"path": "", "property": "ANCHORED_POSITION", "y": {"keys": [[0, 0, 200, 200], [1, 200, 200, 200]]}}
     ],
     "events": [{"time": 0.5, "functionName": "Bump"}]}
  ],
  "states": [{"name": "Idle"}, {"name": "Fade", "clip": "Fade"}],
  "transitions": [{"from": "Idle", "to": "Fade", "conditions": [{"parameter": "Go"}]}]
})";

std::shared_ptr<const engine::AnimatorController> Parse(const char* json)
{
    auto c = std::make_shared<engine::AnimatorController>();
    engine::ReadContext ctx;
    engine::ReadFields(*c, engine::Json::parse(json), ctx);
    for (const auto& e : ctx.errors) ADD_FAILURE() << e.ToString();
    return c;
}

class UiAnimationTest : public UiFixture {
protected:
    UiAnimationTest()
    {
        image = AddImage("Panel", nullptr, {100, 50}, {300, 200});
        image->color = {0.2f, 0.4f, 0.6f, 0.8f};
        panel = &image->GetObject();
        rect = engine::RectTransform::Of(*panel);
    }
    ~UiAnimationTest() override { engine::Time::Reset(); }

    engine::Animator* AddAnimator(engine::Object* on, std::shared_ptr<const engine::AnimatorController> c,
                                  const std::string& path = "test")
    {
        auto* a = on->AddComponent<engine::Animator>();
        a->controller = engine::AssetRef<engine::AnimatorController>(std::move(c), path);
        return a;
    }
    /// A shipped controller from content/anim/.
    static std::shared_ptr<const engine::AnimatorController> Shipped(const std::string& path)
    {
        std::vector<engine::ContentError> errors;
        auto c = engine::Assets::Load<engine::AnimatorController>(path, &errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        return c;
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) app.Step(1.0 / 60.0);
    }

    engine::LogCapture log;
    engine::Image* image = nullptr;
    engine::Object* panel = nullptr;
    engine::RectTransform* rect = nullptr;
};

TEST_F(UiAnimationTest, UiPropertiesFollowTheirCurvesAndKeepTheUnanimatedParts)
{
    for (bool withGroup : {true, false}) {
        SCOPED_TRACE(withGroup ? "with a canvas group" : "graphic alone");
        engine::CanvasGroup* group = withGroup ? panel->AddComponent<engine::CanvasGroup>() : nullptr;
        engine::Animator* animator = AddAnimator(panel, Parse(kPanel));
        Step();
        animator->Play("Fade");
        struct Case {
            float advance;  // seconds played since the previous row
            float value;    // alpha and red
            float y;        // anchored y
        };
        const Case cases[] = {{0.25f, 0.25f, 100}, {0.25f, 0.5f, 150}, {0.5f, 1, 250}, {0.5f, 1, 250}};
        for (const Case& c : cases) {
            animator->Advance(c.advance);
            SCOPED_TRACE(animator->NormalizedTime());
            EXPECT_NEAR(withGroup ? group->alpha : image->color.a, c.value, 1e-4f);
            if (withGroup) {
                EXPECT_FLOAT_EQ(image->color.a, 0.8f);  // the group takes the fade
            }
            EXPECT_NEAR(image->color.r, c.value, 1e-4f);
            EXPECT_FLOAT_EQ(image->color.g, 0.4f);  // rest value
            EXPECT_FLOAT_EQ(image->color.b, 0.5f);
            EXPECT_NEAR(rect->AnchoredPosition().x, 100, 1e-3f);  // rest value
            EXPECT_NEAR(rect->AnchoredPosition().y, c.y, 1e-3f);
            // The node moved at once, and the canvas's layout pass keeps it there.
            EXPECT_NEAR(panel->GetNode().LocalPosition().y, c.y, 1e-3f);
        }
        Step();
        EXPECT_NEAR(rect->AnchoredPosition().y, 250, 1e-3f);

        panel->SetActive(false);  // back to rest on the way in
        panel->SetActive(true);
        EXPECT_FLOAT_EQ(withGroup ? group->alpha : image->color.a, withGroup ? 1.0f : 0.8f);
        EXPECT_FLOAT_EQ(image->color.r, 0.2f);
        EXPECT_NEAR(rect->AnchoredPosition().y, 50, 1e-3f);

        engine::Destroy(animator);
        if (group) engine::Destroy(group);
        Step();
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(UiAnimationTest, ATrackWithoutTheComponentItNeedsWarnsAndTheRestStillPlays)
{
    engine::Object* plain = app.GetScene().CreateObject("Plain");
    engine::Animator* animator = AddAnimator(plain, Parse(kPanel));
    Step();
    animator->Play("Fade");
    animator->Advance(0.5f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "Animation path '' under 'Plain' has no CanvasGroup or Graphic to animate ALPHA.",
                  "Animation path '' under 'Plain' has no Graphic to animate COLOR.",
                  "Animation path '' under 'Plain' has no RectTransform to animate ANCHORED_POSITION."}));
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(UiAnimationTest, AtTimeScaleZeroOnlyAnUnscaledAnimatorPlays)
{
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "game time");
        engine::Time::SetTimeScale(0);
        engine::Animator* animator = AddAnimator(panel, Parse(kPanel));
        animator->unscaledTime = unscaled;
        Step();
        animator->SetTrigger("Go");
        Step(31);  // one frame takes the trigger, 30 play
        EXPECT_EQ(animator->CurrentStateName(), "Fade");
        EXPECT_NEAR(image->color.a, unscaled ? 0.5f : 0.0f, 1e-3f);
        engine::Destroy(animator);
        Step();
        image->color = {0.2f, 0.4f, 0.6f, 0.8f};
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(UiAnimationTest, AnEventReachesEveryReceiverOfTheAnimatorsObjectOnly)
{
    std::vector<std::string> calls;
    auto recorder = [&](engine::Object* on, const char* tag) {
        auto* r = on->AddComponent<UiEventRecorder>();
        r->tag = tag;
        r->log = &calls;
    };
    recorder(panel, "first");
    engine::Animator* animator = AddAnimator(panel, Parse(kPanel));
    recorder(panel, "second");  // after the animator
    engine::Object* child = app.GetScene().CreateObject("Child", &panel->GetNode());
    recorder(child, "child");
    Step();
    animator->Play("Fade");
    animator->Advance(0.49f);
    EXPECT_TRUE(calls.empty());
    animator->Advance(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:Bump", "second:Bump"}));
}

// The shipped menu: fades in with a slight scale on enable, even with the game
// clock stopped; fades out on "Hide" and switches itself off with its DisableNow
// event; shown again, it starts from the beginning.
TEST_F(UiAnimationTest, TheShippedMenuFadesInAndOutAndStartsOverWhenShownAgain)
{
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    std::vector<std::string> calls;
    auto* recorder = panel->AddComponent<UiEventRecorder>();
    recorder->log = &calls;
    engine::Animator* animator = AddAnimator(panel, Shipped("anim/MenuShowHide.json"), "anim/MenuShowHide.json");
    animator->unscaledTime = true;
    engine::Time::SetTimeScale(0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Step();
        EXPECT_EQ(animator->CurrentStateName(), "Show");
        EXPECT_LT(group->alpha, 0.2f);
        EXPECT_LT(panel->GetNode().LocalScale().x, 0.95f);
        EXPECT_GE(panel->GetNode().LocalScale().x, 0.9f);
        Step(13);  // past 0.2 s
        EXPECT_FLOAT_EQ(group->alpha, 1);
        EXPECT_FLOAT_EQ(panel->GetNode().LocalScale().x, 1);

        animator->SetTrigger("Hide");
        int frames = 0;
        while (panel->ActiveSelf() && frames < 60) {
            Step();
            ++frames;
            if (frames == 5) {
                EXPECT_NEAR(group->alpha, 1 - 4.0f / 60 / 0.15f, 0.01f);
            }
        }
        EXPECT_FALSE(panel->ActiveSelf());
        EXPECT_GE(frames, 9);  // 0.15 s after the frame that took the trigger
        EXPECT_LE(frames, 11);
        panel->SetActive(true);
        // A "Show" sent along with the enable restarts the fade-in instead of
        // lingering until the next hide.
        animator->SetTrigger("Show");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{":DisableNow", ":DisableNow"}));
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

// The shipped counter bump: up on "Increment", down on "Decrement", back at exactly
// its rest scale when the bump ends or when it is switched off halfway.
TEST_F(UiAnimationTest, TheShippedCounterBumpsAndEndsAtItsRestScale)
{
    engine::Animator* animator = AddAnimator(panel, Shipped("anim/CounterBump.json"), "anim/CounterBump.json");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    struct Case {
        const char* trigger;
        float peak;
    };
    for (const Case& c : {Case{"Increment", 1.15f}, Case{"Decrement", 0.9f}}) {
        SCOPED_TRACE(c.trigger);
        animator->SetTrigger(c.trigger);
        Step();
        EXPECT_EQ(animator->CurrentStateName(), c.trigger);
        float extreme = 1;
        int frames = 0;
        while (animator->CurrentStateName() != "Idle" && frames < 30) {
            Step();
            ++frames;
            float s = panel->GetNode().LocalScale().x;
            if (std::abs(s - 1) > std::abs(extreme - 1)) extreme = s;
        }
        EXPECT_NEAR(frames, 9, 1);  // 0.15 s
        EXPECT_NEAR(extreme, c.peak, 0.01f);
        EXPECT_FLOAT_EQ(panel->GetNode().LocalScale().x, 1);
    }

    animator->SetTrigger("Increment");
    Step(5);
    EXPECT_GT(panel->GetNode().LocalScale().x, 1.05f);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(panel->GetNode().LocalScale().x, 1);
}

}  // namespace
}  // namespace engine_test
