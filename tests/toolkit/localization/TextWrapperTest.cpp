// TextWrapper: which widgets a write reaches, with the widget search and without it.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "toolkit/localization/TextWrapper.h"

namespace {

using Varn::Toolkit::Localization::TextWrapper;

class TextWrapperTest : public ::testing::Test {
protected:
    // Runs after `app` has been constructed, so the clock is reset last.
    TextWrapperTest() { engine::Time::Reset(); }

    // A null parent puts the object at the top of the scene. `active` sets only the object's own
    // flag, so a child left active still counts as inactive under an inactive parent.
    engine::Object* Child(const std::string& name, engine::Object* parent, bool active = true)
    {
        engine::Object* o = app.GetScene().CreateObject(name, parent ? &parent->GetNode() : nullptr);
        o->SetActive(active);
        return o;
    }

    engine::Application app;
};

TEST_F(TextWrapperTest, AutoFindWritesTheActiveWidgetsBelowItAndNeverLooksAgain)
{
    // Root (Text, wrapper) ─ Rich (RichText) ─ Deep (Text)
    //                      └ Hidden, inactive (Text)
    // Elsewhere (Text): listed in the scene, dropped by the search.
    engine::Object* root = Child("Root", nullptr, false);
    // Root stays inactive while the tree is built, otherwise the wrapper would search as soon as
    // it is added.
    auto* rootText = root->AddComponent<engine::Text>();
    auto* rich = Child("Rich", root)->AddComponent<engine::RichText>();
    auto* deep = Child("Deep", &rich->GetObject())->AddComponent<engine::Text>();
    auto* hidden = Child("Hidden", root, false)->AddComponent<engine::Text>();
    auto* elsewhere = Child("Elsewhere", nullptr)->AddComponent<engine::Text>();
    auto* wrapper = root->AddComponent<TextWrapper>();
    wrapper->uiTexts = {elsewhere};
    root->SetActive(true);  // created: the search runs now

    // The search replaced the preset list: Root and Deep are in, Elsewhere is out.
    EXPECT_EQ(wrapper->uiTexts.size(), 2u);
    EXPECT_EQ(wrapper->tmTexts.size(), 1u);
    // Late is added and Hidden activated only after the search, so neither receives the text.
    auto* late = Child("Late", root)->AddComponent<engine::Text>();
    hidden->GetObject().SetActive(true);

    wrapper->text("Hello");
    EXPECT_EQ(wrapper->text(), "Hello");
    for (engine::Text* t : {rootText, deep}) EXPECT_EQ(t->text, "Hello") << t->GetObject().GetName();
    EXPECT_EQ(rich->text, "Hello");
    for (engine::Text* t : {hidden, elsewhere, late}) EXPECT_EQ(t->text, "") << t->GetObject().GetName();

    engine::Destroy(&deep->GetObject());  // a destroyed widget is skipped
    wrapper->text("Again");
    EXPECT_EQ(rootText->text, "Again");
}

// A write triggers the one search if it has not happened yet. Here it runs under an inactive root,
// ends with empty lists and is not repeated on activation, so "Later" reaches no widget either.
TEST_F(TextWrapperTest, AWrapperFirstWrittenWhileInactiveFindsNothing)
{
    engine::Object* root = Child("Root", nullptr, false);
    auto* text = root->AddComponent<engine::Text>();
    auto* wrapper = root->AddComponent<TextWrapper>();
    wrapper->text("Early");  // before its creation: the search runs now and finds no active widget
    root->SetActive(true);
    wrapper->text("Later");
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(wrapper->uiTexts.empty());
}

TEST_F(TextWrapperTest, WithoutAutoFindExactlyTheListedWidgetsAreWritten)
{
    engine::Object* root = Child("Root", nullptr, false);
    // Lies under the wrapper and becomes active with Root, so a search would have found it. Its
    // text staying empty shows that none ran.
    auto* below = Child("Below", root)->AddComponent<engine::Text>();
    auto* text = Child("Text", nullptr, false)->AddComponent<engine::Text>();  // inactive: still written
    auto* rich = Child("Rich", nullptr)->AddComponent<engine::RichText>();
    auto* wrapper = root->AddComponent<TextWrapper>();
    // Has to be set before Root is activated, since creation would otherwise start the search and
    // replace the lists below.
    wrapper->autoFind = false;
    wrapper->uiTexts = {text};
    wrapper->tmTexts = {rich};
    root->SetActive(true);

    wrapper->text("Listed");
    EXPECT_EQ(text->text, "Listed");
    EXPECT_EQ(rich->text, "Listed");
    EXPECT_EQ(below->text, "");
}

}  // namespace
