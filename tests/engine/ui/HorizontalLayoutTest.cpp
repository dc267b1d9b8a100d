// A row of elements laid out left to right, centred, `spacing` apart; inactive
// children take no room, and a child added later finds its place at the next frame.
#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayout.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

class HorizontalLayoutTest : public UiFixture {};

TEST_F(HorizontalLayoutTest, ChildrenSitInARowCentredOnTheParent)
{
    engine::RectTransform* row =
        Add("Row", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {600, 100});
    row->GetObject().AddComponent<engine::HorizontalLayout>()->spacing = 20;
    engine::RectTransform* a =
        Add("A", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {100, 50});
    engine::RectTransform* b =
        Add("B", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 7}, {60, 50});
    engine::RectTransform* hidden =
        Add("Hidden", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {500, 50});
    hidden->GetObject().SetActive(false);
    app.Step(1.0 / 60);
    // 100 + 20 + 60 = 180 wide, centred: A's centre at -90 + 50, B's at -90 + 120 + 30.
    EXPECT_EQ(a->AnchoredPosition(), glm::vec2(-40, 0));
    EXPECT_EQ(b->AnchoredPosition(), glm::vec2(60, 7)) << "the vertical position is the child's own";

    engine::RectTransform* c =
        Add("C", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {40, 50});
    app.Step(1.0 / 60);
    // 100 + 20 + 60 + 20 + 40 = 240: starts at -120.
    EXPECT_EQ(a->AnchoredPosition(), glm::vec2(-70, 0));
    EXPECT_EQ(c->AnchoredPosition(), glm::vec2(100, 0));
}

}  // namespace
}  // namespace engine_test
