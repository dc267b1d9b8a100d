// UIIncrementableGauge: targets, speeds on game time, passing levels, and what the
// value drives.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/UIIncrementableGauge.h"

namespace {

using Varn::Toolkit::UI::UIIncrementableGauge;

// Connects a gauge to a bar's rectangle and image and steps the application to see the value move.
// The same numbers are read in three places: the gauge's own value, the x anchor and the fill
// amount, which can differ when the value lies outside 0 to 1.
class UIIncrementableGaugeTest : public ::testing::Test {
protected:
    UIIncrementableGaugeTest()
    {
        engine::Time::Reset();
        engine::Object* bar = app.GetScene().CreateObject("Bar");
        rect = bar->AddComponent<engine::RectTransform>();
        // Neither number is 0 or 1, so a test can see that creation moves x to 0 and leaves y at
        // 0.6.
        rect->anchorMax = {0.3f, 0.6f};
        image = bar->AddComponent<engine::Image>();
        engine::Object* o = app.GetScene().CreateObject("Gauge");
        // The object stays inactive until the fields are set, because the gauge already writes to
        // the bar when it is created.
        o->SetActive(false);
        gauge = o->AddComponent<UIIncrementableGauge>();
        gauge->gaugeRect = rect;
        gauge->gaugeImage = image;
        gauge->x = true;
        // Scales the fill amount: a full gauge gives 1.0 * 0.5 = 0.5, not 1.
        gauge->imageMaxFillRatio = 0.5f;
        o->SetActive(true);  // created: an empty bar
    }
    ~UIIncrementableGaugeTest() override { engine::Time::Reset(); }

    engine::Application app;
    engine::RectTransform* rect = nullptr;
    engine::Image* image = nullptr;
    UIIncrementableGauge* gauge = nullptr;
};

TEST_F(UIIncrementableGaugeTest, TargetsAreClampedAndTheValueDrivesTheBar)
{
    EXPECT_EQ(rect->anchorMax, glm::vec2(0.0f, 0.6f));  // y is not driven
    EXPECT_EQ(image->fillAmount, 0.0f);

    // The target is cut to 1. Eight frames of 0.25 s are 2 s, more than the 1 s the gauge needs
    // from 0 to 1 at its default speed.
    gauge->SetTargetValue(1.5f, 0);
    for (int i = 0; i < 8; ++i) app.Step(0.25);
    EXPECT_EQ(gauge->CurrentValue(), 1.0f);
    EXPECT_EQ(rect->anchorMax, glm::vec2(1.0f, 0.6f));
    EXPECT_EQ(image->fillAmount, 0.5f);

    gauge->SetTargetValue(-0.2f, 0);
    for (int i = 0; i < 8; ++i) app.Step(0.25);
    EXPECT_EQ(gauge->CurrentValue(), 0.0f);

    // A quick reset shows the value at once, unclamped in the value, clamped on the bar.
    gauge->QuickResetToLevel(0, 1.0f);
    EXPECT_EQ(gauge->CurrentValue(), 1.0f);
    EXPECT_EQ(image->fillAmount, 0.5f);
    // The value keeps 1.5 while the anchor stops at 1.0, so clamping belongs to SetTargetValue and
    // to the drawing, not to the reset.
    gauge->QuickResetToLevel(3, 1.5f);
    EXPECT_EQ(gauge->CurrentValue(), 1.5f);
    EXPECT_EQ(gauge->CurrentLevel(), 3);
    EXPECT_EQ(rect->anchorMax.x, 1.0f);
    app.Step(0.25);
    EXPECT_EQ(gauge->CurrentValue(), 1.5f);  // its own target: it stays
}

TEST_F(UIIncrementableGaugeTest, ReachesTheTargetExactlyOnGameTime)
{
    gauge->QuickResetToLevel(0, 0.2f);
    gauge->SetTargetValue(0.7f, 0);
    // The default speed is 1 per second, so 0.2 + 0.25 = 0.45.
    app.Step(0.25);
    EXPECT_FLOAT_EQ(gauge->CurrentValue(), 0.45f);
    engine::Time::SetTimeScale(0);
    app.Step(0.25);
    EXPECT_FLOAT_EQ(gauge->CurrentValue(), 0.45f);  // stands still at time scale 0
    engine::Time::SetTimeScale(1);
    app.Step(0.25);
    // Compared exactly, unlike the steps before it: on arrival the value must be the target
    // itself, not a sum of steps that is merely close to it.
    EXPECT_EQ(gauge->CurrentValue(), 0.7f);

    // 0.7 - 2.0 * 0.125 = 0.45. At the upward speed the same frame would only have reached 0.575.
    gauge->decSpeed = 2.0f;  // downwards at its own speed
    gauge->SetTargetValue(0.1f, 0);
    app.Step(0.125);
    EXPECT_FLOAT_EQ(gauge->CurrentValue(), 0.45f);
}

TEST_F(UIIncrementableGaugeTest, LevelChangesFillOrJump)
{
    using Shown = std::pair<int, float>;  // level, value after each 0.25 s frame
    // With smoothing, the bar runs to its end before the level changes. "smooth up" goes 0.5,
    // 0.75, then reaches 1.0, which is shown as level 1 at 0.0. "smooth down" mirrors this:
    // reaching 0 on level 1 is shown as level 0 at 1.0.
    struct Case {
        const char* name;
        bool smoothUp, smoothDown;
        int fromLevel;
        float fromValue;
        int toLevel;
        float toValue;
        // Without smoothing the target value appears at once, but the level still moves by one per
        // frame: "jump two up" shows level 1 at 0.25 and then level 2 at 0.25. Repeated last
        // entries check that the gauge then stays put.
        std::vector<Shown> frames;
    } cases[] = {
        {"smooth up", true, false, 0, 0.5f, 1, 0.25f, {{0, 0.75f}, {1, 0.0f}, {1, 0.25f}, {1, 0.25f}}},
        {"jump up", false, false, 0, 0.5f, 1, 0.25f, {{1, 0.25f}, {1, 0.25f}}},
        {"jump two up", false, false, 0, 0.5f, 2, 0.25f, {{1, 0.25f}, {2, 0.25f}}},
        {"smooth down", false, true, 1, 0.5f, 0, 0.75f, {{1, 0.25f}, {0, 1.0f}, {0, 0.75f}, {0, 0.75f}}},
        {"jump down", false, false, 1, 0.5f, 0, 0.75f, {{0, 0.75f}}},
        {"smooth two up",
         true,
         false,
         0,
         0.75f,
         2,
         0.5f,
         {{1, 0.0f}, {1, 0.25f}, {1, 0.5f}, {1, 0.75f}, {2, 0.0f}, {2, 0.25f}, {2, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gauge->smoothLevelUp = c.smoothUp;
        gauge->smoothLevelDown = c.smoothDown;
        // One gauge serves each case, so this puts it at the case's start and replaces the target
        // left over from the case before.
        gauge->QuickResetToLevel(c.fromLevel, c.fromValue);
        // The argument order is value, then level, the reverse of QuickResetToLevel.
        gauge->SetTargetValue(c.toValue, c.toLevel);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            app.Step(0.25);
            EXPECT_EQ(gauge->CurrentLevel(), c.frames[i].first) << "frame " << i;
            EXPECT_FLOAT_EQ(gauge->CurrentValue(), c.frames[i].second) << "frame " << i;
        }
    }
}

}  // namespace
