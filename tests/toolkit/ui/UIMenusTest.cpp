// The menu framework: start-up, the stack of shown menus, the back key, and the show
// and hide animations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestAnimatorController.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

namespace menus_test {

using Varn::Toolkit::UI::UIMenuBase;
using Varn::Toolkit::UI::UIMenusController;

/// A menu whose authored fields a test can set, and which reports an interaction.
class TestMenu final : public UIMenuBase {
public:
    ENGINE_COMPONENT(TestMenu)
    void Set(bool back, engine::Animator* a = nullptr, engine::Object* extra = nullptr)
    {
        // Each call writes all three fields, so Set(back) on its own also removes an animator and
        // an extra object given earlier.
        hideOnBack = back;
        animator = a;
        toEnableOnShow = extra;
    }
    // Raises an interaction from outside, as a menu's own code would do through OnInteraction.
    void Interact(const std::string& id) { OnInteraction(id); }
};

}  // namespace menus_test

ENGINE_REGISTER_COMPONENT(menus_test::TestMenu)

namespace menus_test {
namespace {

// Puts a menus controller on an inactive root and collects the menus' show and hide reports in one
// list, so their order across menus can be compared. A test first adds its menus, then activates
// the root, which lets the controller find them and set the start state, and only then shows,
// hides or presses back.
class UIMenusTest : public ::testing::Test {
protected:
    UIMenusTest()
    {
        engine::Time::Reset();
        // Input is static like the clock, so a key injected by one test must not reach the next.
        engine::Input::Reset();
        root = app.GetScene().CreateObject("Menus");
        root->SetActive(false);  // built first, created at once, as a scene is
        controller = root->AddComponent<UIMenusController>();
    }
    ~UIMenusTest() override
    {
        engine::Input::Reset();
        engine::Time::Reset();
    }

    TestMenu* AddMenu(const std::string& name, bool hideOnBack = true)
    {
        // The menu goes below the root, because the controller searches its own hierarchy for
        // menus. Call this before the root is activated.
        auto* m = app.GetScene().CreateObject(name, &root->GetNode())->AddComponent<TestMenu>();
        m->Set(hideOnBack);
        m->onShow.Add([this](const std::string& n) { events.push_back("show " + n); });
        m->onHide.Add([this](const std::string& n) { events.push_back("hide " + n); });
        return m;
    }
    // Names from the bottom of the stack to the top: the last entry is the menu shown most
    // recently.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const auto& m : controller->PopupStack()) names.push_back(m->GetObject().GetName());
        return names;
    }
    void PressBack()
    {
        // The injected key is only acted on when a frame runs, hence the step that follows.
        engine::Input::InjectKey(engine::KeyCode::Escape);
        app.Step(1.0 / 60);
    }

    engine::Application app;
    engine::Object* root = nullptr;
    UIMenusController* controller = nullptr;
    std::vector<std::string> events;
};

TEST_F(UIMenusTest, OnCreationTheDefaultMenuShowsAndEveryOtherHides)
{
    for (bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault);
        events.clear();
        // Each round builds its own root. The member has to be replaced before AddMenu runs,
        // because AddMenu attaches to whatever `root` points at, and the old tree is destroyed at
        // the end of the round.
        engine::Object* old = root;
        root = app.GetScene().CreateObject("Menus");
        root->SetActive(false);
        controller = root->AddComponent<UIMenusController>();
        TestMenu* a = AddMenu("A");
        engine::Object* group = app.GetScene().CreateObject("Group", &root->GetNode());
        group->SetActive(false);  // inactive objects are searched too
        // Made by hand because AddMenu attaches directly to the root, while this menu has to sit
        // one level deeper, under the inactive group.
        auto* b = app.GetScene().CreateObject("B", &group->GetNode())->AddComponent<TestMenu>();
        b->onHide.Add([this](const std::string& n) { events.push_back("hide " + n); });
        TestMenu* c = AddMenu("C");
        if (withDefault) controller->defaultMenu = c;
        root->SetActive(true);

        // An ASSERT, since the next line indexes the list. The order is that of the hierarchy with
        // children visited in place: A, then B inside Group, then C.
        ASSERT_EQ(controller->AllSubMenus().size(), 3u);
        EXPECT_EQ(controller->AllSubMenus()[1].Get(), b);
        for (TestMenu* m : {a, b, c}) EXPECT_EQ(m->MenuController(), controller);
        if (withDefault) {
            // The default menu is shown first although it comes last in the hierarchy. The others
            // are then hidden in hierarchy order.
            EXPECT_EQ(events, (std::vector<std::string>{"show C", "hide A", "hide B"}));
            EXPECT_EQ(Stack(), std::vector<std::string>{"C"});
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"hide A", "hide B", "hide C"}));
            EXPECT_TRUE(Stack().empty());
        }
        EXPECT_FALSE(a->GetObject().ActiveSelf());
        EXPECT_EQ(c->GetObject().ActiveSelf(), withDefault);
        engine::Destroy(old);
    }
}

TEST_F(UIMenusTest, TheStackFollowsShowAndHide)
{
    TestMenu* a = AddMenu("A");
    TestMenu* b = AddMenu("B");
    engine::Object* extra = app.GetScene().CreateObject("Extra");
    extra->SetActive(false);
    b->Set(true, nullptr, extra);
    root->SetActive(true);
    // Drops the "hide A" and "hide B" reported at start-up, so the list below begins with the
    // first Show.
    events.clear();

    a->Show();
    b->Show();
    // Showing a menu that is already shown adds a second entry and reports again.
    a->Show();  // twice on the stack
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(extra->ActiveSelf());
    a->Hide();  // one hide takes both off
    EXPECT_EQ(Stack(), std::vector<std::string>{"B"});
    EXPECT_FALSE(a->GetObject().ActiveSelf());

    a->Show();
    // Only A is hidden here, which adds one "hide A" to the events and none for B.
    controller->HideAllExcept(b);  // b keeps its place and state
    EXPECT_EQ(Stack(), std::vector<std::string>{"B"});
    EXPECT_TRUE(b->GetObject().ActiveSelf());
    // A is already hidden at this point and is reported again all the same: HideAll goes through
    // every menu, not just the stack, giving "hide A" and then "hide B".
    controller->HideAll();
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(extra->ActiveSelf());  // never deactivated by the menu
    a->Hide();                         // already hidden: still reported
    EXPECT_EQ(events, (std::vector<std::string>{"show A", "show B", "show A", "hide A", "show A", "hide A", "hide A",
                                                "hide B", "hide A"}));

    std::vector<std::string> interactions;
    a->onInteraction.Add(
        [&](const std::string& menu, const std::string& id) { interactions.push_back(menu + ":" + id); });
    a->Interact("Play");
    EXPECT_EQ(interactions, std::vector<std::string>{"A:Play"});
}

TEST_F(UIMenusTest, TheBackKeyHidesTheTopMenuThatAllowsIt)
{
    struct Case {
        const char* name;
        // The same menu may be listed twice. Its flag belongs to the menu, not to the stack entry,
        // so the last value set counts for both.
        std::vector<std::pair<const char*, bool>> shown;  // in Show order, with hideOnBack
        // One press hides at most one menu. With A and B both allowing it, only B goes. If B
        // refuses, the search moves down to A and B stays on top. Hiding an A that was shown twice
        // removes both entries.
        std::vector<std::string> after;
    } cases[] = {
        {"top allows it", {{"A", true}, {"B", true}}, {"A"}},
        {"top passed over", {{"A", true}, {"B", false}}, {"B"}},
        {"none allows it", {{"A", false}, {"B", false}}, {"A", "B"}},
        {"shown twice", {{"A", true}, {"B", false}, {"A", true}}, {"B"}},
        {"empty", {}, {}},
    };
    TestMenu* a = AddMenu("A");
    TestMenu* b = AddMenu("B");
    root->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two menus are reused, so the stack is emptied before each case.
        controller->HideAll();
        for (const auto& [name, back] : c.shown) {
            // The conversion to std::string makes this compare the text. Comparing the two char
            // pointers would not.
            TestMenu* m = std::string(name) == "A" ? a : b;
            m->Set(back);
            m->Show();
        }
        PressBack();
        EXPECT_EQ(Stack(), c.after);
        // Being on the stack and being active must agree: A is active exactly when its name is
        // among the remaining ones.
        EXPECT_EQ(a->GetObject().ActiveSelf(), std::find(c.after.begin(), c.after.end(), "A") != c.after.end());
    }
}

TEST_F(UIMenusTest, TheHideAnimationEndsByDisablingTheMenu)
{
    // Begins before the load, so the check for warnings at the end covers the whole test.
    engine::LogCapture log;
    // The content root is shared by the process. It is put back right after the load, before the
    // ASSERT below can leave the test.
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<engine::ContentError> errors;
    auto showHide = engine::Assets::Load<engine::AnimatorController>("anim/MenuShowHide.json", &errors);
    engine::Assets::SetContentRoot(previousRoot);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(showHide);

    TestMenu* animated = AddMenu("Animated");
    auto* fade = animated->GetObject().AddComponent<engine::CanvasGroup>();  // what the menu's fade animates
    auto* full = animated->GetObject().AddComponent<engine::Animator>();
    full->controller = engine::AssetRef<engine::AnimatorController>(showHide, "anim/MenuShowHide.json");
    animated->Set(true, full);
    TestMenu* showOnly = AddMenu("ShowOnly");
    auto* partial = showOnly->GetObject().AddComponent<engine::Animator>();
    // This controller has no Hide trigger, so the menu has no animation that could end with
    // disabling it.
    partial->controller =
        tftest::MakeAnimatorController({{"Show", engine::AnimatorControllerParameterType::TRIGGER}}, "anim/Show.json");
    showOnly->Set(true, partial);
    root->SetActive(true);
    // At start-up the animators have not run yet: both menus went off at once.
    EXPECT_FALSE(animated->GetObject().ActiveSelf());
    EXPECT_FALSE(showOnly->GetObject().ActiveSelf());

    for (TestMenu* m : {animated, showOnly}) m->Show();
    // 20 frames are a third of a second, long enough for the show animation to finish.
    for (int i = 0; i < 20; ++i) app.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(animated->GetNode().LocalScale().x, 1.0f);  // shown in full

    showOnly->Hide();  // no "Hide" trigger: off at once
    EXPECT_FALSE(showOnly->GetObject().ActiveSelf());

    animated->Hide();
    // The menu leaves the stack at once, but its object stays active so that the hide animation
    // can be seen.
    EXPECT_TRUE(animated->GetObject().ActiveSelf());
    EXPECT_TRUE(Stack().empty());
    int frames = 0;
    // The limit of 60 frames makes the test fail instead of looping forever if the menu is never
    // disabled.
    while (animated->GetObject().ActiveSelf() && frames < 60) {
        app.Step(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(animated->GetObject().ActiveSelf());
    // 0.15 s at 60 frames per second is 9 frames. Up to two more are allowed for starting the clip
    // and noticing its end.
    EXPECT_GE(frames, 9);  // the 0.15 s clip played out first
    EXPECT_LE(frames, 11);

    animated->Show();  // and it comes back, animating in again
    app.Step(1.0 / 60);
    EXPECT_TRUE(animated->GetObject().ActiveSelf());
    // One frame in, the menu is still nearly transparent and below full size, so the show
    // animation starts over and does not pick up a finished state.
    EXPECT_LT(fade->alpha, 0.2f);
    EXPECT_LT(animated->GetNode().LocalScale().x, 0.95f);
    // Hiding the menu that has no Hide trigger must not log a warning either.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

}  // namespace
}  // namespace menus_test
