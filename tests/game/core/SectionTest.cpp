// Section.Setup: finds the section's first active ground and generates it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/Section.h"
#include "tests/game/core/GroundFixture.h"

namespace {

class SectionTest : public tftest::GroundFixture {};

TEST_F(SectionTest, SetupGeneratesTheFirstActiveGroundOfTheSection)
{
    engine::Object* root = app.GetScene().CreateObject("Section", &game->GetNode());
    auto* section = root->AddComponent<Section>();
    // This inactive generator joins the section before the active one, so a search that ignored
    // the active state could pick it.
    engine::Object* hidden = app.GetScene().CreateObject("Hidden", &root->GetNode());
    hidden->AddComponent<GroundGenerator>();
    hidden->SetActive(false);
    generator->GetNode().SetParent(&root->GetNode());
    Paint("E\nS");

    section->Setup(nullptr, true);
    EXPECT_EQ(section->Ground(), generator);
    EXPECT_EQ(Tiles().size(), 2u);
    // Setup's second argument turns the ground round. E is painted on the far row, yet its tile
    // becomes the start position.
    EXPECT_EQ(generator->StartPos(), &Tiles()[1]->GetNode());  // mirrored: the END tile
}

TEST_F(SectionTest, SetupWithoutAGroundWarns)
{
    engine::Object* root = app.GetScene().CreateObject("Empty", &game->GetNode());
    auto* section = root->AddComponent<Section>();
    // Capturing has to begin before Setup, which reports the missing ground with a warning and
    // leaves Ground() null.
    engine::LogCapture log;
    section->Setup(coreDef.get(), false);
    EXPECT_EQ(section->Ground(), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"Section Empty has no active GroundGenerator"});
}

}  // namespace
