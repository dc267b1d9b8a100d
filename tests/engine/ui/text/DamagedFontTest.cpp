// A damaged face (a font file cut short) is refused with its file named, and a text
// that asks for it is drawn in the shipped face instead.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/text/Font.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

class DamagedFontTest : public UiFixture {
protected:
    DamagedFontTest()
    {
        namespace fs = std::filesystem;
        // mkdtemp writes the generated name over the X's, so the pattern is a writable array
        // rather than a string literal. Each fixture object thereby gets a directory of its own.
        char pattern[] = "/tmp/tf_fonts_XXXXXX";
        dir_ = mkdtemp(pattern);
        const fs::path shipped = fs::path(TF_SOURCE_DIR) / "content/fonts";
        fs::create_directories(dir_ + "/fonts");
        // The content root moves to dir_ below, so the intact faces have to stand there under the
        // same relative names as in the shipped content.
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            fs::copy_file(shipped / name, dir_ + "/fonts/" + name);
        // The first 201 bytes of the shipped face: a table directory whose tables are gone.
        std::ifstream in(shipped / "DejaVuSans.ttf", std::ios::binary);
        std::string head(201, '\0');
        in.read(head.data(), 201);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a font is loaded from it.
        std::ofstream(dir_ + "/fonts/damaged.ttf", std::ios::binary) << head;
        engine::Assets::SetContentRoot(dir_);
    }
    ~DamagedFontTest() override
    {
        // Runs before the base destructor, which then puts back the root it saved. The root leaves
        // dir_ before the directory is deleted.
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(DamagedFontTest, IsRefusedNamingTheFileAndTheTextFallsBackToTheShippedFace)
{
    ASSERT_EQ(std::filesystem::file_size(dir_ + "/fonts/damaged.ttf"), 201u);
    std::string error;
    EXPECT_EQ(engine::Font::Load("fonts/damaged.ttf", &error), nullptr);
    EXPECT_EQ(error, "font file \"fonts/damaged.ttf\" is not a TrueType font");

    // Both labels share text, size and rectangle and differ only in the font path, so equal
    // layouts point to the same face.
    auto add = [&](const char* name, const std::string& font) {
        engine::RectTransform* rt =
            Add(name, nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {400, 100});
        auto* text = rt->GetObject().AddComponent<engine::RichText>();
        text->font = font;
        text->boldFont = font;
        text->fontSize = 40;
        text->text = "PLAY";
        return text;
    };
    // Starts after the direct Load above, so what it records comes from the labels.
    engine::LogCapture log;
    engine::RichText* damaged = add("Damaged", "fonts/damaged.ttf");
    engine::RichText* plain = add("Plain", "");
    const engine::TextLayoutResult& got = damaged->Relayout();
    const engine::TextLayoutResult& want = plain->Relayout();
    // PLAY gives one quad for each of its four letters.
    ASSERT_EQ(got.quads.size(), 4u);
    ASSERT_EQ(got.quads.size(), want.quads.size());
    EXPECT_FLOAT_EQ(got.preferredWidth, want.preferredWidth);
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("fonts/damaged.ttf"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the default face is used"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine_test
