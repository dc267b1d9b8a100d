// Drawing canvases on the null device (batches, what is left out, the text
// widgets) and the input field.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/text/FontAtlas.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

using Kind = engine::NullDevice::CallKind;

// Steps an application whose renderer runs on the null device, then checks the UI draw calls
// recorded there and the layer's count of graphics. Elements are added first and drawn by the next
// Step, so the calls are read after it. The input field test uses the same setup, but injects
// text, keys and taps and reads the field's state after each step.
class WidgetsTest : public UiFixture {
protected:
    WidgetsTest()
    {
        renderer = engine::Renderer::Attach(app.GetScene());
        // The cast is unchecked: it relies on Attach making a NullDevice when it is given no
        // device. The pointer owns nothing and is good only while the renderer lives.
        device = static_cast<engine::NullDevice*>(&renderer->Device());
        layer = std::make_unique<engine::UILayer>(*renderer);
    }
    ~WidgetsTest() override
    {
        // The layer was built on *renderer, so it goes first. Both go before app, which belongs to
        // the base class and is destroyed after this body.
        layer.reset();
        renderer.reset();
    }
    std::vector<engine::NullDevice::Call> UiCalls() const
    {
        std::vector<engine::NullDevice::Call> out;
        for (const auto& c : device->Calls())
            if (c.kind == Kind::UI) out.push_back(c);
        return out;
    }
    // T needs a text member, as Text and RichText have. The element is centred on the canvas, with
    // its size in canvas units.
    template <class T>
    T* AddText(const std::string& name, const std::string& text, glm::vec2 size)
    {
        auto* rt = Add(name, nullptr, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, size);
        T* t = rt->GetObject().template AddComponent<T>();
        t->text = text;
        return t;
    }

    std::unique_ptr<engine::Renderer> renderer;
    engine::NullDevice* device = nullptr;
    std::unique_ptr<engine::UILayer> layer;
};

TEST_F(WidgetsTest, PlainImagesAndTextShareOneBatch)
{
    AddImage("A", nullptr, {0, 0}, {100, 100});
    AddText<engine::Text>("Label", "Hello", {300, 80});
    AddText<engine::RichText>("Rich", "<b>Bold</b> and <color=#ff0000>red</color>", {600, 80})->outlineWidth = 2;
    AddImage("B", nullptr, {0, 200}, {100, 100});
    app.Step(1.0 / 60);
    auto calls = UiCalls();
    ASSERT_EQ(calls.size(), 1u);
    // An untextured image draws from the font atlas too, so images and text need no change of
    // texture between them.
    EXPECT_EQ(calls[0].textureId, engine::FontAtlas::Instance().Texture()->Id());
    EXPECT_EQ(layer->LastGraphicCount(), 4);
    // Two image quads, five plain glyphs, and the rich text's glyphs nine times over.
    const size_t richGlyphs = std::string("Boldandred").size();
    // Six per quad. The tags and spaces make no quads, which leaves 10 rich glyphs, drawn nine
    // times because of the outline: 6 × (2 + 5 + 90) = 582.
    EXPECT_EQ(calls[0].count, 6u * (2 + 5 + 9 * richGlyphs));
}

TEST_F(WidgetsTest, InvisibleGraphicsAreNotDrawn)
{
    // Three ways to be invisible: a parent group's zero alpha, the graphic's own zero alpha, and a
    // text with nothing to draw. None may be counted or leave an empty call behind.
    auto* group = Add("Group", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    group->GetObject().AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    AddImage("InGroup", &group->GetObject(), {0, 0}, {100, 100});
    AddImage("Clear", nullptr, {0, 0}, {100, 100})->color.a = 0.0f;
    AddText<engine::Text>("Empty", "", {100, 100});
    app.Step(1.0 / 60);
    EXPECT_TRUE(UiCalls().empty());
    EXPECT_EQ(layer->LastGraphicCount(), 0);
}

TEST_F(WidgetsTest, ATexturedImageBreaksTheBatch)
{
    AddImage("Plain", nullptr, {0, 0}, {100, 100});
    auto* pic = AddImage("Picture", nullptr, {0, 0}, {100, 100});
    auto tex = std::make_shared<engine::Texture>();
    // 2×2 pixels of four bytes each make the 16 bytes below.
    tex->width = tex->height = 2;
    tex->rgba.assign(16, 255);
    pic->texture = tex;
    AddImage("Plain2", nullptr, {0, 0}, {100, 100});
    app.Step(1.0 / 60);
    auto calls = UiCalls();
    // All three images cover the same place, so Plain2 has to be drawn after Picture and can't
    // join Plain's batch, though the two could share a texture.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].textureId, tex->Id());
}

TEST_F(WidgetsTest, TextWrapsInItsRectangleAndRelaysOutOnChange)
{
    auto* t = AddText<engine::Text>("Label", "Größe über café ñandú", {200, 400});
    app.Step(1.0 / 60);
    const auto& layout = t->Layout();
    EXPECT_GT(layout.LineCount(), 1);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 200.0f + 1e-3f);
    // 5 + 4 + 4 + 5 letters; the three spaces make no quads.
    EXPECT_EQ(layout.quads.size(), 18u);  // the letters, each multi-byte one counted once
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    app.Step(1.0 / 60);
    EXPECT_EQ(t->Layout().LineCount(), 1);
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextMasksAndSubmits)
{
    auto* bg = AddImage("Field", nullptr, {0, 0}, {400, 80});
    auto* field = bg->GetObject().AddComponent<engine::InputField>();
    auto* shown = AddText<engine::Text>("Shown", "", {380, 70});
    shown->GetNode().SetParent(&bg->GetNode(), false);
    auto* hint = AddText<engine::Text>("Hint", "code", {380, 70});
    hint->GetNode().SetParent(&bg->GetNode(), false);
    field->textComponent = shown;
    field->placeholder = hint;
    field->contentType = engine::InputContentType::Password;
    field->characterLimit = 4;
    // The shown text is compared with its caret below, so the caret must not depend on the time of
    // the step.
    field->caretBlinkRate = 0.0f;
    std::vector<std::string> changes, submits;
    auto s1 = field->onValueChanged.Subscribe([&](const std::string& v) { changes.push_back(v); });
    auto s2 = field->onSubmit.Subscribe([&](const std::string& v) { submits.push_back(v); });

    app.Step(1.0 / 60);
    EXPECT_TRUE(hint->Enabled());
    engine::Input::InjectText("ab");  // not focused: ignored
    app.Step(1.0 / 60);
    EXPECT_EQ(field->text(), "");

    Tap(Px({0, 0}));
    ASSERT_TRUE(field->isFocused());
    EXPECT_FALSE(hint->Enabled());
    engine::Input::InjectText("é1");
    app.Step(1.0 / 60);
    // The limit counts characters, not bytes: "é1" already uses two of the four, so "2" and "3" go
    // in and "4" is dropped.
    engine::Input::InjectText("234");  // over the limit of four
    app.Step(1.0 / 60);
    EXPECT_EQ(field->text(), "é123");
    // One star for each character, "é" included, then the caret, which is gone once the field
    // loses focus.
    EXPECT_EQ(shown->text, "****|");
    engine::Input::InjectKey(engine::KeyCode::Backspace);
    app.Step(1.0 / 60);
    EXPECT_EQ(field->text(), "é12");
    engine::Input::InjectKey(engine::KeyCode::Return);
    app.Step(1.0 / 60);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(shown->text, "***");
    // One change for each injected text or key that altered the value, not one for each character.
    // The text typed without focus adds none, and neither does Return.
    EXPECT_EQ(changes, (std::vector<std::string>{"é1", "é123", "é12"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"é12"}));

    Tap(Px({0, 0}));
    ASSERT_TRUE(field->isFocused());
    // 600 units above the centre is pixel row 780, while the field covers only rows 460 to 500.
    Tap(Px({0, 600}));  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace engine_test
