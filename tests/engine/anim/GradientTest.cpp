// Gradient: colour and alpha blended between their own keys, clamped outside them.
#include <gtest/gtest.h>

#include "engine/anim/Gradient.h"
#include "engine/reflect/Fields.h"

namespace engine_test {
namespace {

// The tolerance is 1e-5 per component, since blended values are rarely exact floats. A failure
// names the component, and 3 is alpha.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately)
{
    // Given out of order: the keys are sorted.
    engine::Gradient g({{glm::vec3(0, 0, 1), 1}, {glm::vec3(1, 0, 0), 0}}, {{1, 0}, {0, 0.5f}});
    struct Case {
        float time;
        glm::vec4 expected;
    };
    // Time 0.25 tells the two key lists apart. Colour is a quarter of the way from red to blue,
    // giving (0.75, 0, 0.25), while alpha has covered half of its shorter span from 0 to 0.5 and
    // reads 0.5.
    const Case cases[] = {
        {0, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 0.5f}},
        {0.5f, {0.5f, 0, 0.5f, 0}}, {1, {0, 0, 1, 0}},
        {-3, {1, 0, 0, 1}},         {7, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ExpectColor(g.Evaluate(c.time), c.expected);
    }
}

TEST(GradientTest, MissingKeysReadAsOpaqueWhite)
{
    ExpectColor(engine::Gradient().Evaluate(0.3f), {1, 1, 1, 1});
    engine::Gradient onlyAlpha({}, {{0, 0}, {1, 1}});
    // Without colour keys the colour stays white, while alpha still blends between its own keys.
    ExpectColor(onlyAlpha.Evaluate(0.3f), {1, 1, 1, 0.3f});
}

TEST(GradientTest, ReadsFromContent)
{
    engine::ReadContext ctx;
    engine::Gradient g;
    engine::ReadFields(g, engine::Json::parse(R"({
        "colorKeys": [{"color": [0, 1, 0], "time": 0.5}, {"color": [1, 1, 1], "time": 0}],
        "alphaKeys": [{"alpha": 0.2, "time": 0}]})"),
                       ctx);
    ASSERT_TRUE(ctx.Ok());
    // Halfway between white at 0 and green at 0.5. The single alpha key holds at both times
    // checked.
    ExpectColor(g.Evaluate(0.25f), {0.5f, 1, 0.5f, 0.2f});
    ExpectColor(g.Evaluate(1), {0, 1, 0, 0.2f});
}

}  // namespace
}  // namespace engine_test
