// The event system: ray cast order and what blocks it, click delivery through the
// hierarchy, button states and toggles.
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine_test {
namespace {

class RaycastClickTest : public UiFixture {
protected:
    // Object names in the order RaycastAll reports them, so a test can compare both what was hit
    // and what lies in front.
    std::vector<std::string> HitNames(glm::vec2 at)
    {
        std::vector<engine::RaycastResult> hits;
        events->RaycastAll(at, hits);
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.gameObject->GetName());
        return names;
    }
};

TEST_F(RaycastClickTest, HitsComeFrontFirst)
{
    auto* back = AddImage("Back", nullptr, {0, 0}, {400, 400});
    AddImage("BackChild", &back->GetObject(), {0, 0}, {100, 100});
    // Shifted right by 50, it spans x from -150 to 250 while Back spans -200 to 200. That leaves a
    // strip on the left where only Back is hit.
    AddImage("Front", nullptr, {50, 0}, {400, 400});
    AddImage("Elsewhere", nullptr, {-400, -800}, {50, 50});

    engine::Object* top = app.GetScene().CreateObject("TopCanvas");
    top->AddComponent<engine::RectTransform>();
    // A canvas of its own with a higher sorting order: its image comes before everything on the
    // fixture's canvas.
    top->AddComponent<engine::Canvas>()->sortingOrder = 5;
    AddImage("Popup", top, {0, 0}, {100, 100});

    using V = std::vector<std::string>;
    // Front is a later sibling of Back, so it covers Back together with its child; within that
    // branch the child is in front of its parent.
    EXPECT_EQ(HitNames(Px({0, 0})), (V{"Popup", "Front", "BackChild", "Back"}));
    EXPECT_EQ(HitNames(Px({-180, 0})), (V{"Back"}));  // left of Front
    EXPECT_EQ(HitNames(Px({500, 900})), V{});
}

TEST_F(RaycastClickTest, WhatTheRaysPassThrough)
{
    auto* a = AddImage("A", nullptr, {0, 0}, {200, 200});
    auto* b = AddImage("B", nullptr, {0, 0}, {200, 200});
    auto* groupObj = Add("Group", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* group = groupObj->GetObject().AddComponent<engine::CanvasGroup>();
    AddImage("InGroup", &groupObj->GetObject(), {0, 0}, {200, 200});
    auto* hidden = AddImage("Inactive", nullptr, {0, 0}, {200, 200});
    // It was added last and would head the list if inactive objects were hit.
    hidden->GetObject().SetActive(false);

    using V = std::vector<std::string>;
    EXPECT_EQ(HitNames(Px({0, 0})), (V{"InGroup", "B", "A"}));
    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames(Px({0, 0})), (V{"B", "A"}));
    group->blocksRaycasts = true;
    group->alpha = 0.0f;  // invisible still catches rays
    EXPECT_EQ(HitNames(Px({0, 0})), (V{"InGroup", "B", "A"}));
    // Two separate ways out of the ray cast: B is still enabled but no longer a target, A is
    // disabled altogether. Only the group's image remains.
    b->raycastTarget = false;
    a->SetEnabled(false);
    EXPECT_EQ(HitNames(Px({0, 0})), (V{"InGroup"}));
}

TEST_F(RaycastClickTest, ClickReachesTheButtonAboveTheImageHit)
{
    auto* image = AddImage("ButtonBg", nullptr, {0, 0}, {300, 120});
    auto* button = image->GetObject().AddComponent<engine::Button>();
    AddImage("Label", &image->GetObject(), {0, 0}, {200, 60});  // on top, no handler of its own
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });

    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    Tap(Px({0, 0}), Px({400, 400}));  // released elsewhere: no click
    EXPECT_EQ(clicks, 1);
    Tap(Px({400, 400}), Px({0, 0}));  // pressed elsewhere
    EXPECT_EQ(clicks, 1);
    // Inside the 300 × 120 background, which reaches (150, 60), but outside the label, which ends
    // at (100, 30). Here the background itself is hit, so both ways to the button are covered.
    Tap(Px({140, 50}));  // inside near the corner
    EXPECT_EQ(clicks, 2);
}

TEST_F(RaycastClickTest, ButtonStatesAndInteractability)
{
    auto* image = AddImage("ButtonBg", nullptr, {0, 0}, {300, 120});
    auto* button = image->GetObject().AddComponent<engine::Button>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });

    // An injected press only takes effect when the application steps, so the state is read after
    // the step.
    engine::Input::InjectPress(Px({0, 0}));
    app.Step(1.0 / 60);
    EXPECT_EQ(button->CurrentState(), engine::SelectionState::Pressed);
    EXPECT_EQ(image->tintColor, button->pressedColor);
    engine::Input::InjectRelease();
    app.Step(1.0 / 60);
    app.Step(1.0 / 60);
    EXPECT_EQ(button->CurrentState(), engine::SelectionState::Normal);
    EXPECT_EQ(clicks, 1);

    // The group sits on the canvas, an ancestor of the button, so this checks that the setting
    // reaches down the hierarchy.
    auto* group = canvas->GetObject().AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    app.Step(1.0 / 60);
    EXPECT_EQ(button->CurrentState(), engine::SelectionState::Disabled);
    EXPECT_EQ(image->tintColor, button->disabledColor);
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Now the other way round: the group allows input and the button's own flag refuses it. Either
    // one alone is enough to stop the click.
    group->interactable = true;
    button->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastClickTest, ToggleFlipsOnClickAndReportsChanges)
{
    auto* bg = AddImage("ToggleBg", nullptr, {0, 0}, {100, 100});
    auto* check = AddImage("Check", &bg->GetObject(), {0, 0}, {60, 60});
    auto* toggle = bg->GetObject().AddComponent<engine::Toggle>();
    // The toggle shows its value by enabling and disabling this image, which also decides whether
    // the image catches rays.
    toggle->graphic = check;
    std::vector<bool> changes;
    auto sub = toggle->onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

    EXPECT_TRUE(toggle->isOn());
    Tap(Px({0, 0}));  // the check mark is hit first; the click goes up to the toggle
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->Enabled());
    Tap(Px({0, 0}));  // the hidden check no longer catches the ray: the background does
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->Enabled());
    toggle->SetIsOn(true);  // no change, no event
    // Changes the value and hides the check mark, but adds nothing to changes.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    toggle->SetIsOn(true);
    // The first tap reports false and the second true. The repeated SetIsOn(true) and the silent
    // change report nothing, and the last SetIsOn(true) is a real change again.
    EXPECT_EQ(changes, (std::vector<bool>{false, true, true}));
}

TEST_F(RaycastClickTest, AButtonThatDestroysItsObjectOnClick)
{
    auto* image = AddImage("ClosesItself", nullptr, {0, 0}, {300, 120});
    auto* button = image->GetObject().AddComponent<engine::Button>();
    engine::Object* obj = &image->GetObject();
    // Destroy is called while the button is still inside its own click event, so the event system
    // has to get through the rest of the click with its target on the way out.
    button->onClick.Add([obj] { engine::Destroy(obj); });
    Tap(Px({0, 0}));
    app.Step(1.0 / 60);
    // obj must not be touched any more at this point, so the test asks the ray cast whether the
    // image is gone.
    EXPECT_TRUE(HitNames(Px({0, 0})).empty());
}

}  // namespace
}  // namespace engine_test
