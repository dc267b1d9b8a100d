// A row of elements laid out left to right, centred, `spacing` apart; inactive
// children take no room, and a child added later finds its place at the next frame.
#include <vector>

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

TEST_F(HorizontalLayoutTest, AFittedRowInsideARowTakesOnlyTheRoomOfItsChildren)
{
    engine::RectTransform* row =
        Add("Row", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {900, 100});
    row->GetObject().AddComponent<engine::HorizontalLayout>()->spacing = 10;
    engine::RectTransform* badge =
        Add("Badge", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {90, 90});
    engine::RectTransform* inner =
        Add("Inner", &row->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {560, 90});
    auto* innerLayout = inner->GetObject().AddComponent<engine::HorizontalLayout>();
    innerLayout->spacing = 10;
    innerLayout->fitWidth = true;
    std::vector<engine::RectTransform*> dots;
    for (int i = 0; i < 3; ++i)
        dots.push_back(Add("Dot", &inner->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {60, 60}));
    app.Step(1.0 / 60);
    // The inner row is 3 × 60 + 2 × 10 = 200 wide; with the badge: 90 + 10 + 200 = 300.
    EXPECT_EQ(inner->Size(), glm::vec2(200, 90));
    EXPECT_EQ(badge->AnchoredPosition(), glm::vec2(-105, 0));
    EXPECT_EQ(inner->AnchoredPosition(), glm::vec2(50, 0));
    EXPECT_EQ(dots.front()->AnchoredPosition(), glm::vec2(-70, 0));

    // Five more dots: the inner row grows and the badge moves left at once, without
    // overlapping it.
    for (int i = 0; i < 5; ++i)
        dots.push_back(Add("Dot", &inner->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0.5f), {0, 0}, {60, 60}));
    app.Step(1.0 / 60);
    EXPECT_EQ(inner->Size(), glm::vec2(8 * 60 + 7 * 10, 90));
    const float badgeRight = badge->AnchoredPosition().x + 45;
    const float innerLeft = inner->AnchoredPosition().x - inner->Size().x * 0.5f;
    EXPECT_FLOAT_EQ(innerLeft - badgeRight, 10.0f);
}

}  // namespace
}  // namespace engine_test
