// A text with autoSize keeps to its line and shrinks until it fits its rectangle, not
// below fontSizeMin; a text that fits keeps its size, and a longer text set later
// shrinks again.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

class TextAutoSizeTest : public UiFixture {};

TEST_F(TextAutoSizeTest, ALabelShrinksToItsRectangle)
{
    engine::RectTransform* rt =
        Add("Label", nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {400, 100});
    auto* text = rt->GetObject().AddComponent<engine::RichText>();
    text->fontSize = 80;
    text->autoSize = true;
    text->fontSizeMin = 20;
    text->text = "PLAY";
    text->Relayout();
    EXPECT_EQ(text->LaidFontSize(), 80) << "it fits as it is";

    text->text = "TOUCHE POUR JOUER MAINTENANT";
    text->Relayout();
    EXPECT_LT(text->LaidFontSize(), 80);
    EXPECT_GE(text->LaidFontSize(), 20);
    EXPECT_LE(text->Layout().preferredWidth, 400.5f);
    EXPECT_EQ(text->Layout().LineCount(), 1) << "no wrapping";

    text->text = std::string(200, 'W');
    text->Relayout();
    EXPECT_EQ(text->LaidFontSize(), 20) << "never below the minimum";
}

}  // namespace
}  // namespace engine_test
