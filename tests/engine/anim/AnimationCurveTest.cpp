// AnimationCurve: Hermite evaluation between keys, clamping outside them, key edits
// and the content form of keys.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/reflect/Fields.h"

namespace engine_test {
namespace {

using engine::AnimationCurve;
using engine::Keyframe;

// Each row builds its own curve and samples it once, so a failing row is named by its trace and
// does not stop the others. The ease rows follow 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 =
// 0.15625.
TEST(AnimationCurveTest, EvaluatesAtAndBetweenKeysAndClampsOutside)
{
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // Brace-built keys list time, value, in tangent, out tangent. In the three-key row the second
    // segment runs from 1 to 3 with slope 2 at both ends, so it is a straight line and gives 2 at
    // 1.5.
    const Case cases[] = {
        {"linear: first key", AnimationCurve::Linear(0, 0, 2, 4), 0, 0},
        {"linear: a quarter", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {"linear: middle", AnimationCurve::Linear(0, 0, 2, 4), 1, 2},
        {"linear: last key", AnimationCurve::Linear(0, 0, 2, 4), 2, 4},
        {"before the first key", AnimationCurve::Linear(1, 2, 3, 6), -10, 2},
        {"after the last key", AnimationCurve::Linear(1, 2, 3, 6), 10, 6},
        {"ease: symmetric middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease: slow start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease: slow end", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"constant", AnimationCurve::Constant(0, 5, 3), 2.5f, 3},
        {"three keys: the second segment", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 2}, {2, 3, 2, 2}}), 1.5f, 2},
        {"a single key", AnimationCurve({{1, 7}}), 0, 7},
        {"no keys", AnimationCurve(), 1, 0},
        {"an infinite tangent holds the value", AnimationCurve({{0, 1, 0, INFINITY}, {1, 5}}), 0.99f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

// Starts from the flat ease, worth 0.5 in the middle, and adds one tangent at a time. The out
// tangent of 4 lifts the middle to 1, then the in tangent of -4 lifts it to 1.5.
TEST(AnimationCurveTest, EditingATangentChangesTheMiddleButNotTheKeys)
{
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    curve.SetKeyTangents(0, 0, 4);
    // h10(0.5) * dt * out = 0.125 * 4 on top of the flat ease.
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.0f, 1e-5f);
    // The tangent terms vanish at both ends of a segment, so the key values must come out
    // unchanged.
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(curve[0].outTangent, 4);

    curve.SetKeyInTangent(1, -4);  // h11(0.5) * dt * in = -0.125 * -4
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.5f, 1e-5f);
    curve.SetKeyTangents(5, 1, 1);  // out of range: ignored
    EXPECT_EQ(curve.Length(), 2);
}

// AddKey and MoveKey answer the index where the key ends up, or -1 when another key already has
// that time. The steps build on each other, so their order matters.
TEST(AnimationCurveTest, KeysStaySortedAndNeverShareATime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    // The refused key must not have overwritten the value 10 already there.
    EXPECT_FLOAT_EQ(curve[1].value, 10);

    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);  // the first key moves to the end
    EXPECT_FLOAT_EQ(curve[0].time, 1);
    EXPECT_FLOAT_EQ(curve[2].value, 30);
    // After the move above the times are 1, 2 and 3, so time 2 is taken and key 0 stays at 1.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1);  // onto another key: refused
    EXPECT_FLOAT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1, 11)), 0);  // same time, new value
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 11);

    curve.RemoveKey(0);
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve.StartTime(), 2);
    EXPECT_FLOAT_EQ(curve.EndTime(), 3);
}

// Reads the accepted key forms in one list, then checks that each malformed one yields exactly one
// error with its exact text.
TEST(AnimationCurveTest, ContentKeysAreArraysOrObjects)
{
    engine::ReadContext ctx;
    AnimationCurve curve;
    engine::ReadFields(
        curve, engine::Json::parse(R"({"keys": [[0, 0], [1, 2, 2, 2], {"time": 2, "value": 4, "inTangent": 2}]})"),
        ctx);
    ASSERT_TRUE(ctx.Ok());
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[1], Keyframe(1, 2, 2, 2));
    // The object form may leave fields out; the missing out tangent reads as 0.
    EXPECT_EQ(curve[2], Keyframe(2, 4, 2, 0));
    // Writing uses a single form: whichever way a key was read, it comes out as an array of four
    // numbers.
    EXPECT_EQ(engine::ToJsonText(curve), R"({"keys":[[0.0,0.0,0.0,0.0],[1.0,2.0,2.0,2.0],[2.0,4.0,2.0,0.0]]})");

    struct Bad {
        const char* json;
        const char* message;
    };
    const Bad bad[] = {
        {R"({"keys": [[0, 0], [0, 1]]})", "key 1: key times must increase"},
        {R"({"keys": [[0, 0, 1]]})",
         "expected a key [time, value] or [time, value, inTangent, outTangent], found an array"},
        {R"({"keys": [{"time": 0, "slope": 1}]})", "unknown field"},
        {R"({"keys": [[0, "a"]]})", "expected a number, found a string"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        engine::ReadContext bctx;
        AnimationCurve c;
        engine::ReadFields(c, engine::Json::parse(b.json), bctx);
        // Fatal on purpose: the next line indexes the first error.
        ASSERT_EQ(bctx.errors.size(), 1u);
        EXPECT_EQ(bctx.errors[0].message, b.message);
    }
}

}  // namespace
}  // namespace engine_test
