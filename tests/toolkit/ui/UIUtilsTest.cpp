// The UI helpers on a real canvas and event system: which touches the UI blocks,
// the invisible hit targets, and placing an element over a world position.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILayer.h"
#include "tests/engine/ui/UiFixture.h"
#include "toolkit/ui/UIInputBlocker.h"
#include "toolkit/ui/UINonDrawingGraphic.h"
#include "toolkit/ui/UITouchable.h"
#include "toolkit/ui/UIUtils.h"

namespace ui_test {
namespace {

using Varn::Toolkit::UI::UIInputBlocker;
using Varn::Toolkit::UI::UINonDrawingGraphic;
using Varn::Toolkit::UI::UITouchable;
using Varn::Toolkit::UI::UIUtils;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    // Positions come out of float projection and layout arithmetic, so each component may be off
    // by 0.001. The message names the failing axis by its index.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

class UIUtilsTest : public engine_test::UiFixture {
protected:
    /// A centred element of `size` canvas units at `position` carrying graphic G.
    template <class G>
    G* AddGraphic(const std::string& name, glm::vec2 position, glm::vec2 size)
    {
        // With every fraction at one half, `position` is the offset of the element's middle from
        // the canvas centre.
        auto* rt = Add(name, nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        return rt->GetObject().template AddComponent<G>();
    }
};

TEST_F(UIUtilsTest, ButtonsAndBlockersBlockATouchAndPlainImagesDoNot)
{
    // The elements stand far enough apart that each probe point below meets one of them, the
    // deliberate Under and Over pair, or nothing.
    AddImage("Plain", nullptr, {-300, 0}, {200, 200});
    AddImage("Button", nullptr, {0, 0}, {200, 200})->GetObject().AddComponent<engine::Button>();
    AddImage("Blocker", nullptr, {300, 0}, {200, 200})->GetObject().AddComponent<UIInputBlocker>();
    // A blocker under a plain image still blocks: any hit counts, not only the front one.
    AddImage("Under", nullptr, {0, 600}, {200, 200})->GetObject().AddComponent<UIInputBlocker>();
    // Added after the blocker at the same place, so the plain image lies in front and a test of
    // the front hit alone would report an unblocked touch.
    AddImage("Over", nullptr, {0, 600}, {200, 200});
    AddGraphic<UINonDrawingGraphic>("Invisible", {0, -600}, {200, 200});
    // One frame has to run first, so that layout has placed the rectangles before they are probed.
    app.Step(1.0 / 60);

    // Sizes of 200 reach 100 units from the middle, so {90, 90} is still on the button. {0, 300}
    // falls in the gap between the button, ending at 100, and the stacked pair, starting at 500.
    // {0, -600} hits the invisible graphic, which alone does not block.
    struct Case {
        glm::vec2 canvasPoint;
        bool blocked;
    } cases[] = {
        {{-300, 0}, false}, {{0, 0}, true},     {{90, 90}, true},  {{300, 0}, true},
        {{0, 600}, true},   {{0, -600}, false}, {{0, 300}, false}, {{500, 900}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvasPoint.x << "," << c.canvasPoint.y);
        // The cases are written in canvas units, while the query takes a screen position, hence
        // the conversion through Px.
        EXPECT_EQ(UIUtils::IsInputBlocked(Px(c.canvasPoint)), c.blocked);
    }

    // The same point was blocked a moment ago, so only the disabled event system can explain the
    // new answer.
    events->SetEnabled(false);  // no event system: nothing is blocked
    EXPECT_FALSE(UIUtils::IsInputBlocked(Px({0, 0})));
}

TEST_F(UIUtilsTest, UITouchableCatchesATouchAnywhereInItsRect)
{
    // On this screen two canvas units make one pixel: 400 × 200 units become 200 × 100 pixels
    // around the middle (270, 480).
    UITouchable* touchable = AddGraphic<UITouchable>("Touchable", {0, 0}, {400, 200});
    app.Step(1.0 / 60);
    std::vector<engine::RaycastResult> hits;
    // Its rectangle: pixels 170..370 × 430..530.
    for (glm::vec2 p :
         {glm::vec2(270, 480), glm::vec2(170.5f, 430.5f), glm::vec2(369.5f, 529.5f), glm::vec2(170.5f, 529.5f)}) {
        events->RaycastAll(p, hits);
        // Stops the test before hits[0] is read from an empty list. The points lie at the middle
        // and half a pixel inside three of the corners.
        ASSERT_EQ(hits.size(), 1u) << p.x << "," << p.y;
        EXPECT_EQ(hits[0].graphic.Get(), touchable);
    }
    for (glm::vec2 p : {glm::vec2(169.5f, 480), glm::vec2(270, 530.5f)}) {
        // The vector still holds the hit from the loop above, so this also checks that a miss
        // empties it. Both points are half a pixel outside an edge.
        events->RaycastAll(p, hits);
        EXPECT_TRUE(hits.empty()) << p.x << "," << p.y;
    }
}

TEST_F(UIUtilsTest, TheInvisibleGraphicsDrawNothing)
{
    auto renderer = engine::Renderer::Attach(app.GetScene());
    // The cast is unchecked and relies on the renderer running on the recording null device here.
    auto* device = static_cast<engine::NullDevice*>(&renderer->Device());
    auto layer = std::make_unique<engine::UILayer>(*renderer);
    // Both graphics are large and centred, so being off screen cannot be the reason for nothing
    // being drawn.
    AddGraphic<UITouchable>("Touchable", {0, 0}, {400, 400});
    AddGraphic<UINonDrawingGraphic>("NonDrawing", {0, 0}, {400, 400});
    app.Step(1.0 / 60);
    int uiCalls = 0;
    for (const auto& c : device->Calls()) uiCalls += c.kind == engine::NullDevice::CallKind::UI;
    EXPECT_EQ(uiCalls, 0);
    EXPECT_EQ(layer->LastGraphicCount(), 0);

    // The same canvas with a plain image draws it alone.
    AddImage("Plain", nullptr, {0, 0}, {100, 100});
    app.Step(1.0 / 60);
    uiCalls = 0;
    for (const auto& c : device->Calls())
        if (c.kind == engine::NullDevice::CallKind::UI) {
            ++uiCalls;
            EXPECT_EQ(c.count, 6u);
        }
    EXPECT_EQ(uiCalls, 1);
    // The two invisible graphics are still on the canvas, so a count of 1 shows that they are
    // skipped and not merely absent.
    EXPECT_EQ(layer->LastGraphicCount(), 1);
    // The layer was built on the renderer and therefore goes first.
    layer.reset();
    renderer.reset();
}

TEST_F(UIUtilsTest, AlignToWorldPositionPutsThePivotOverTheProjectedPoint)
{
    engine::Camera* cam = app.GetScene().CreateObject("Camera")->AddComponent<engine::Camera>();
    // The camera looks along +z from z = -5, so a point with x = 1 and y = 2 further along z lies
    // on its axis and projects to the screen centre.
    cam->GetNode().SetPosition({1, 2, -5});
    engine::RectTransform* panel =
        Add("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, -80}, {300, 300});
    engine::RectTransform* onCanvas = Add("OnCanvas", nullptr, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {50, 50});
    // The two elements differ in anchors, pivot and parent. This one hangs under an off-centre
    // panel, so an alignment that ignored the parent's offset would miss the target.
    engine::RectTransform* inPanel =
        Add("InPanel", &panel->GetObject(), {1, 0}, {1, 0}, {0.2f, 0.7f}, {10, 10}, {50, 50});
    app.Step(1.0 / 60);

    // Straight ahead, under the canvas: the canvas centre.
    UIUtils::AlignToWorldPosition({1, 2, 10}, onCanvas);
    // Zero although the element is anchored to a corner: the node's local position is measured
    // from the canvas centre to the pivot.
    ExpectNear(onCanvas->GetNode().LocalPosition(), glm::vec3(0.0f));

    const glm::vec3 target(2.5f, 0.5f, 6.0f);
    const glm::vec3 screen = cam->WorldToScreenPoint(target);
    for (engine::RectTransform* rt : {onCanvas, inPanel}) {
        SCOPED_TRACE(rt->GetObject().GetName());
        UIUtils::AlignToWorldPosition(target, rt);
        const glm::vec3 world = rt->GetNode().Position();
        // Only x and y are compared, because the z of a screen point is depth and says nothing
        // about the place on the canvas.
        EXPECT_NEAR(world.x, screen.x, 1e-3f);
        EXPECT_NEAR(world.y, screen.y, 1e-3f);
        // Layout recomputes node positions from the rectangle's own settings. Moving only the node
        // would pass the checks above and be undone by this frame.
        app.Step(1.0 / 60);  // the layout pass keeps it there
        EXPECT_NEAR(rt->GetNode().Position().x, screen.x, 1e-3f);
        EXPECT_NEAR(rt->GetNode().Position().y, screen.y, 1e-3f);
    }

    // Behind the camera: the element stays where it was; a node works like its position.
    const glm::vec3 before = inPanel->GetNode().LocalPosition();
    // z = -6 is one unit behind the camera. Nothing may move at all, so the comparison below is
    // exact.
    UIUtils::AlignToWorldPosition({1, 2, -6}, inPanel);
    EXPECT_EQ(inPanel->GetNode().LocalPosition(), before);
    engine::Object* thing = app.GetScene().CreateObject("Thing");
    thing->GetNode().SetPosition({1, 2, 10});
    // The loop above moved the element off centre, so returning to zero proves that this call did
    // the work.
    UIUtils::AlignToWorldObject(thing->GetNode(), onCanvas);
    ExpectNear(onCanvas->GetNode().LocalPosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace ui_test
