// RectTransform placement: anchors, pivots, nesting, the canvas scale and a change
// of screen size, read back as screen-pixel corners.
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

// Places elements on the fixture's canvas and compares their world corners with hand-computed
// pixels. The canvas is 1080×1920 units on a 540×960 screen, so an expected pixel is half its
// canvas unit, counted from the bottom left. Add lays an element out at once, so its corners can
// be read straight away; after a change of screen size the test calls UpdateLayout first.
class RectLayoutTest : public UiFixture {
protected:
    // Corner 0 is the bottom left and corner 2 the top right. This diagonal fixes an unrotated
    // rectangle, so the other two corners are not compared.
    static void ExpectCorners(const engine::RectTransform& rt, glm::vec2 min, glm::vec2 max)
    {
        glm::vec3 c[4];
        rt.GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, min.x, 1e-3f);
        EXPECT_NEAR(c[0].y, min.y, 1e-3f);
        EXPECT_NEAR(c[2].x, max.x, 1e-3f);
        EXPECT_NEAR(c[2].y, max.y, 1e-3f);
    }
};

TEST_F(RectLayoutTest, CanvasScalesTheReferenceResolutionToTheScreen)
{
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), glm::vec2(1080.0f, 1920.0f));
    engine::Screen::SetSize(1080, 1080);  // wider than the reference: blend of the two ratios
    canvas->matchWidthOrHeight = 0.5f;
    // Width ratio 1080/1080 = 1, height ratio 1080/1920 = 0.5625. Halfway between them the blend
    // is geometric: sqrt(0.5625) = 0.75, not the average 0.78.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1.0f * (1080.0f / 1920.0f)), 1e-5f);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), 1080.0f / 1920.0f, 1e-5f);
}

TEST_F(RectLayoutTest, PlacementByAnchorsAndPivot)
{
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        glm::vec2 size, pixelMin, pixelMax;
    };
    // Size is the anchor span plus sizeDelta: 1080 - 20 = 1060 in the first case, leaving 10 units
    // or 5 pixels on each side. In the top-right case the pivot sits 10 units inside the corner,
    // at pixel (535, 955), and 200×100 units reach 100×50 pixels back from it.
    const Case cases[] = {
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {1060, 1880}, {5, 10}, {535, 950}},
        {"stretched, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {100, 0}, {0, 0}, {1080, 1920}, {50, 0}, {590, 960}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {200, 100}, {435, 905}, {535, 955}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {200, 100}, {200, 100}, {10, 20}, {110, 70}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 120}, {1080, 120}, {0, 15}, {540, 75}},
        {"centre, pivot at its right",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1, 0.5f},
         {0, 0},
         {100, 60},
         {100, 60},
         {220, 465},
         {270, 495}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rt = Add(c.what, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        EXPECT_EQ(rt->Size(), c.size);
        ExpectCorners(*rt, c.pixelMin, c.pixelMax);
        EXPECT_EQ(rt->AnchoredPosition(), c.position);
    }
}

TEST_F(RectLayoutTest, NestedElementsFollowTheirParentsRect)
{
    auto* panel = Add("Panel", nullptr, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 0});  // the bottom half
    auto* child = Add("Child", &panel->GetObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {400, 200});
    ExpectCorners(*panel, {0, 0}, {540, 480});
    // Hanging 10 units below the middle of the panel's top edge.
    ExpectCorners(*child, {270 - 100, 480 - 5 - 100}, {270 + 100, 480 - 5});
}

TEST_F(RectLayoutTest, ANewScreenSizeKeepsAnchoredPositions)
{
    auto* corner = Add("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
    engine::Screen::SetSize(1080, 1920);  // one canvas unit is now one pixel
    // The reference aspect is kept, so the canvas stays 1080×1920 units and only the pixels per
    // unit double: the top-right corner goes from (535, 955) to (1070, 1910).
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    ExpectCorners(*corner, {1080 - 210, 1920 - 110}, {1080 - 10, 1920 - 10});
    EXPECT_EQ(corner->AnchoredPosition(), glm::vec2(-10, -10));
}

TEST_F(RectLayoutTest, MovingTheNodeAndSettingTheAnchoredPositionAgree)
{
    auto* rt = Add("Moved", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    rt->GetNode().SetLocalPosition({0, 0, 0});  // the canvas centre
    // Measured from the bottom-left anchor, the canvas centre is half of 1080×1920. The getter has
    // to follow the node at once; the field is compared only after UpdateLayout.
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(540, 960));
    canvas->UpdateLayout();
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(540, 960));
    rt->SetAnchoredPosition({5, 6});
    // Back to an offset from the centre: 5 - 540 = -535 and 6 - 960 = -954.
    EXPECT_EQ(glm::vec2(rt->GetNode().LocalPosition()), glm::vec2(-535, -954));
}

}  // namespace
}  // namespace engine_test
