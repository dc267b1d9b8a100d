// UIIncrementableCounter: the count over real time, its restarts and triggers, and
// the text it writes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "tests/support/TestAnimatorController.h"
#include "toolkit/localization/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

namespace {

using Varn::Toolkit::Localization::TextWrapper;
using Varn::Toolkit::UI::UIIncrementableCounter;
using Type = engine::AnimatorControllerParameterType;

// Sets up a counter that writes through a text wrapper and signals an animator, then lets each
// test change the counter's fields directly and step the application. Tests read the result both
// from the counter and from the label, so a count that runs without being written is noticed.
class UIIncrementableCounterTest : public ::testing::Test {
protected:
    UIIncrementableCounterTest()
    {
        engine::Time::Reset();
        engine::Object* o = app.GetScene().CreateObject("Counter");
        label = o->AddComponent<engine::Text>();
        counter = o->AddComponent<UIIncrementableCounter>();
        // The wrapper sits on the same object as the Text, so what the counter writes through it
        // can be read back from `label->text`.
        counter->text = o->AddComponent<TextWrapper>();
        // The animator has an object of its own, so a test can deactivate it while the counter
        // keeps running.
        animator = app.GetScene().CreateObject("Anim")->AddComponent<engine::Animator>();
        animator->controller = tftest::MakeAnimatorController(
            {{"Increment", Type::TRIGGER}, {"Decrement", Type::TRIGGER}}, "anim/TestCounter.json");
        counter->animator = animator;
        // One frame passes before a test sets its first target, so the timed rows do not begin on
        // the components' very first frame.
        app.Step(0.25);
    }
    ~UIIncrementableCounterTest() override
    {
        // The hook is static, and the one installed by the text test refers to a local map. Left
        // in place, it would outlive that map.
        UIIncrementableCounter::LocalizeHook() = nullptr;
        engine::Time::Reset();
    }

    // Increment first, Decrement second. Tests read the flags straight after SetTargetValue,
    // before another frame lets the animator act on them.
    std::vector<bool> Triggers() { return {animator->IsTriggerSet("Increment"), animator->IsTriggerSet("Decrement")}; }

    engine::Application app;
    engine::Text* label = nullptr;
    UIIncrementableCounter* counter = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(UIIncrementableCounterTest, CountsAfterTheDelayOverTheDurationOnRealTime)
{
    counter->delay = 0.5f;
    counter->incDuration = 1.0f;
    counter->Init(0);
    // At time scale 0 game time stands still, so a count that still moves can only be running on
    // real time.
    engine::Time::SetTimeScale(0);  // the count runs on real time
    counter->SetTargetValue(100);
    EXPECT_EQ(Triggers(), (std::vector<bool>{true, false}));

    // Nothing moves until the 0.5 s delay is over. After that the value is 100 * (at - 0.5) / 1.0,
    // so 0.75 s shows 25. It holds at 100 afterwards and does not run on.
    struct Row {
        double at;  // real seconds since the target changed
        std::int64_t shown;
    } rows[] = {{0.25, 0}, {0.5, 0}, {0.75, 25}, {1.0, 50}, {1.25, 75}, {1.5, 100}, {2.0, 100}};
    double now = 0;
    for (const Row& r : rows) {
        // The rows hold times since the change of target, while Step takes a length, so each row
        // steps only the difference from the one before.
        app.Step(r.at - now);
        now = r.at;
        EXPECT_EQ(counter->currentValue(), r.shown) << "at " << r.at;
        EXPECT_EQ(label->text, std::to_string(r.shown)) << "at " << r.at;
    }
}

TEST_F(UIIncrementableCounterTest, ANewTargetRestartsFromTheShownValue)
{
    counter->incDuration = 1.0f;
    counter->Init(0);
    counter->SetTargetValue(100);
    app.Step(0.5);
    ASSERT_EQ(counter->currentValue(), 50);

    // The new count starts at the shown 50, not at the old target 100, and takes the full
    // incDuration again: halfway it shows 50 - 30 * 0.5 = 35.
    counter->SetTargetValue(20);  // lower: "Decrement", counting from 50
    EXPECT_EQ(Triggers(), (std::vector<bool>{false, true}));
    app.Step(0.5);
    EXPECT_EQ(counter->currentValue(), 35);
    app.Step(0.5);
    EXPECT_EQ(counter->currentValue(), 20);
    EXPECT_EQ(label->text, "20");
}

TEST_F(UIIncrementableCounterTest, AnEqualTargetOrAnInactiveAnimatorSetsNoTrigger)
{
    counter->Init(5);
    EXPECT_EQ(label->text, "5");
    counter->SetTargetValue(5);
    EXPECT_EQ(Triggers(), (std::vector<bool>{false, false}));
    // A count that was running would overwrite this text on the next frame.
    label->text = "untouched";
    app.Step(0.25);
    EXPECT_EQ(label->text, "untouched");  // no count started

    animator->GetObject().SetActive(false);
    // Only the trigger depends on the animator being active. The count still runs and arrives at 9
    // within one frame of 0.25 s.
    counter->SetTargetValue(9);
    EXPECT_EQ(Triggers(), (std::vector<bool>{false, false}));
    app.Step(0.25);
    EXPECT_EQ(counter->currentValue(), 9);
}

TEST_F(UIIncrementableCounterTest, TextOfAValue)
{
    const std::map<std::string, std::string> locale = {{"SCORE", "Score: {0}"}, {"BEST", "{0}\nbest"}};
    // An unknown key comes back as "#key#", the same form the counter is expected to show for a
    // localized format when no hook is installed.
    const std::function<std::string(const std::string&)> hook = [&locale](const std::string& key) {
        auto it = locale.find(key);
        return it == locale.end() ? "#" + key + "#" : it->second;
    };
    // An empty format shows the plain number even when localized. Each {0} is replaced, doubled
    // braces become single ones, and a suffix such as :N0 adds no grouping, so 1500 stays "1500".
    struct Case {
        const char* format;
        bool localized;
        bool withHook;
        // 64 bits wide: the second case, -1234567890123, does not fit in 32.
        std::int64_t value;
        const char* text;
    } cases[] = {
        {"", false, false, 42, "42"},
        {"", false, false, -1234567890123, "-1234567890123"},
        {"x{0} coins", false, false, -7, "x-7 coins"},
        {"{0}/{0}", false, false, 3, "3/3"},
        {"{{0}} = {0:N0}", false, false, 1500, "{0} = 1500"},
        {"no number", false, false, 8, "no number"},
        {"SCORE", true, true, 12, "Score: 12"},
        {"BEST", true, true, 12, "12\nbest"},
        {"MISSING", true, true, 12, "#MISSING#"},
        {"SCORE", true, false, 12, "#SCORE#"},  // no localization installed
        {"", true, true, 12, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        counter->strFormat = c.format;
        counter->localized = c.localized;
        // An empty function stands for no localization. Its type is spelled out because both
        // branches of the conditional must give the same type.
        UIIncrementableCounter::LocalizeHook() = c.withHook ? hook : std::function<std::string(const std::string&)>();
        // The label is checked without stepping a frame, so setting the current value has to write
        // the text at once.
        counter->SetCurrentValue(c.value);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(counter->ShownText(), c.text);
    }
}

}  // namespace
