// A grid of cells from the top, rows centred (a shorter last row too), `spacing`
// apart; inactive and destroyed children take no cell.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/GridLayout.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

class GridLayoutTest : public UiFixture {};

TEST_F(GridLayoutTest, CellsFillRowsFromTheTopEachRowCentred)
{
    engine::RectTransform* grid =
        Add("Grid", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {800, 600});
    auto* layout = grid->GetObject().AddComponent<engine::GridLayout>();
    layout->columns = 2;
    layout->cellSize = {300, 100};
    layout->spacing = {20, 10};
    std::vector<engine::RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(Add("Cell", &grid->GetObject(), glm::vec2(0), glm::vec2(0), glm::vec2(0), {5, 5}, {10, 10}));
    cells[1]->GetObject().SetActive(false);
    engine::Destroy(&cells[3]->GetObject());
    app.Step(1.0 / 60);
    // Four cells left: 0 and 2 in the first row, 4 and then 5 alone in the second.
    // A row of two is 620 wide: centres at -160 and 160; rows 110 apart from the top.
    EXPECT_EQ(cells[0]->AnchoredPosition(), glm::vec2(-160, -50));
    EXPECT_EQ(cells[2]->AnchoredPosition(), glm::vec2(160, -50));
    EXPECT_EQ(cells[4]->AnchoredPosition(), glm::vec2(-160, -160));
    cells[5]->GetObject().SetActive(false);
    app.Step(1.0 / 60);
    EXPECT_EQ(cells[4]->AnchoredPosition(), glm::vec2(0, -160)) << "a last row of one is centred";
    EXPECT_EQ(cells[0]->Size(), glm::vec2(300, 100));
    EXPECT_EQ(cells[0]->anchorMin, glm::vec2(0.5f, 1.0f));
}

}  // namespace
}  // namespace engine_test
