// Filled images: the area drawn is the fill amount of the rectangle for every fill
// method and origin, and the part drawn starts where the origin says.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/VertexHelper.h"

namespace engine_test {
namespace {

using engine::FillMethod;

// Adds up the triangles' areas. Overlapping triangles count twice, so a fill that covers the right
// region but draws part of it double gives too large a sum.
float Area(const engine::VertexHelper& vh)
{
    float sum = 0.0f;
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        glm::vec2 a = vh.vertices[vh.indices[i]].position, b = vh.vertices[vh.indices[i + 1]].position,
                  c = vh.vertices[vh.indices[i + 2]].position;
        // Half the cross product of two edges; abs makes the winding irrelevant. For (0,0),
        // (200,0), (0,100) it is 200 × 100 / 2 = 10000.
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

/// The centre of mass of the filled part.
glm::vec2 Centroid(const engine::VertexHelper& vh)
{
    glm::vec2 sum(0.0f);
    float total = 0.0f;
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        glm::vec2 a = vh.vertices[vh.indices[i]].position, b = vh.vertices[vh.indices[i + 1]].position,
                  c = vh.vertices[vh.indices[i + 2]].position;
        float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        // Each triangle's centre weighs as much as its area, so the result does not depend on how
        // the shape is cut into triangles.
        sum += (a + b + c) / 3.0f * area;
        total += area;
    }
    // An empty fill gives (0, 0) instead of a division by zero. That is also the centre of kRect,
    // so this value alone does not tell empty from full.
    return total > 0 ? sum / total : glm::vec2(0.0f);
}

// Left, bottom, width, height: x runs from -100 to 100 and y from -50 to 50.
const engine::UIRect kRect{-100, -50, 200, 100};  // centred on the origin

TEST(ImageFillTest, LinearFillsCoverTheirAmountOfTheRectangle)
{
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical})
        for (int origin = 0; origin < 2; ++origin)
            for (float amount : {0.0f, 0.1f, 0.4f, 0.77f, 1.0f, 1.5f}) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(method) << " origin " << origin << " " << amount);
                engine::VertexHelper vh;
                engine::Image::AddFilled(vh, kRect, {0, 0}, {1, 1}, {255, 255, 255, 255}, method, origin, amount, true);
                // Amounts above 1 count as full: 1.5 expects the same 20000 as 1.0, while 0.4
                // expects 8000.
                EXPECT_NEAR(Area(vh), std::min(amount, 1.0f) * 200.0f * 100.0f, 0.5f);
            }
}

TEST(ImageFillTest, RadialFillsSweepAnAngle)
{
    // On a square the angle swept and the area agree at these amounts.
    const engine::UIRect square{-100, -100, 200, 200};
    struct Case {
        FillMethod method;
        std::vector<float> amounts;
    };
    // A half turn pivots on the middle of an edge and a quarter turn on a corner, so only their
    // halfway point splits the square evenly. At a quarter of Radial180 the 45 degree wedge holds
    // 5000, not 10000.
    const Case cases[] = {
        {FillMethod::Radial360, {0.0f, 0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}},
        {FillMethod::Radial180, {0.0f, 0.5f, 1.0f}},
        {FillMethod::Radial90, {0.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases)
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : c.amounts) {
                    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << origin
                                                      << (clockwise ? " cw " : " ccw ") << amount);
                    engine::VertexHelper vh;
                    engine::Image::AddFilled(vh, square, {0, 0}, {1, 1}, {255, 255, 255, 255}, c.method, origin, amount,
                                             clockwise);
                    EXPECT_NEAR(Area(vh), amount * 40000.0f, 1.0f);
                }
}

TEST(ImageFillTest, TheFillStartsAtItsOrigin)
{
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        glm::vec2 centroid;
    };
    // Each case fills half, so the area is the same throughout and only the centroid shows which
    // half was drawn. The left half of kRect has its centre at x = -50, the upper half at y = 25.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {-50, 0}},
        {FillMethod::Horizontal, 1, true, 0.5f, {50, 0}},
        {FillMethod::Vertical, 1, true, 0.5f, {0, 25}},
        // A half turn clockwise from the bottom passes the left side: the left half.
        {FillMethod::Radial360, 0, true, 0.5f, {-50, 0}},
        {FillMethod::Radial360, 0, false, 0.5f, {50, 0}},
        // Half of a half turn from the left end of the bottom edge: the left half.
        {FillMethod::Radial180, 0, true, 0.5f, {-50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin);
        engine::VertexHelper vh;
        engine::Image::AddFilled(vh, kRect, {0, 0}, {1, 1}, {255, 255, 255, 255}, c.method, c.origin, c.amount,
                                 c.clockwise);
        glm::vec2 at = Centroid(vh);
        EXPECT_NEAR(at.x, c.centroid.x, 0.5f);
        EXPECT_NEAR(at.y, c.centroid.y, 0.5f);
    }
}

TEST(ImageFillTest, UvsFollowPositions)
{
    engine::VertexHelper vh;
    // A part of the texture rather than 0 to 1, so code that ignored the given corners would fail.
    // The 0.3 sweep also cuts an edge between corners, which puts an interpolated vertex to the
    // test.
    engine::Image::AddFilled(vh, kRect, {0.25f, 0.5f}, {0.75f, 1.0f}, {255, 255, 255, 255}, FillMethod::Radial360, 2,
                             true, 0.3f);
    for (const auto& v : vh.vertices) {
        // Position as a fraction of kRect, from the left and from the bottom. The top edge, fy =
        // 1, expects v = 0.5 and the bottom edge v = 1.
        float fx = (v.position.x + 100) / 200, fy = (v.position.y + 50) / 100;
        EXPECT_NEAR(v.uv.x, 0.25f + fx * 0.5f, 1e-5f);
        EXPECT_NEAR(v.uv.y, 1.0f - fy * 0.5f, 1e-5f);  // v grows downwards
    }
}

}  // namespace
}  // namespace engine_test
