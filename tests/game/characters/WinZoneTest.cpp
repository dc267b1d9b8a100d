// The win zone behind its wall, with a player body waiting inside the closed
// trigger volume: the wall's collapse opens the zone and frees the friend, and the
// player's arrival then wins, in order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Building.h"
#include "game/characters/FinalFriend.h"
#include "game/characters/WinHandler.h"
#include "game/characters/WinZone.h"
#include "game/core/CoreDefProvider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/game/characters/DeathHandlerFixture.h"
#include "tests/support/TestAnimatorController.h"

namespace {

using Vibration = Varn::Toolkit::Vibration::VibrationManager;

/// Reach, win and haptic pulses as they happen.
std::vector<std::string>& Events()
{
    // One list for the whole program, because the haptics callback captures nothing and so cannot
    // reach a fixture member. Its contents outlive a test, hence the clear in the fixture's
    // constructor.
    static std::vector<std::string> events;
    return events;
}

engine::AssetRef<engine::AnimatorController> FriendController()
{
    using T = engine::AnimatorControllerParameterType;
    return tftest::MakeAnimatorController({{"Free", T::TRIGGER}, {"Win", T::TRIGGER}}, "test/FinalFriend.json",
                                          "Waiting");
}

// Sets up a wall, a closed zone five units behind it and a player body already inside the zone's
// volume, all under the object that carries the definition. Breaking the wall is then the only
// thing a test has to do to bring about the win.
class WinZoneTest : public ::testing::Test {
protected:
    WinZoneTest()
    {
        Events().clear();
        // Runs after haptics_ has been constructed, so this callback is the one in force during
        // the test. Any pulse that is not of the big length is recorded as SMALL.
        Vibration::SetAndroidOneShot(
            [](std::int64_t ms, int) { Events().push_back(ms == Vibration::AndroidBigLen ? "BIG" : "SMALL"); });
        engine::Object* level = s_.scene().CreateObject("Level");
        level->AddComponent<CoreDefProvider>()->coreDef =
            engine::AssetRef<CoreDef>(std::make_shared<CoreDef>(), "test");

        engine::Object* wall = s_.scene().CreateObject("Wall", &level->GetNode());
        engine::Object* body = s_.scene().CreateObject("Body", &wall->GetNode());
        // The box is 1 high and centred at 0.5, so it stands on the wall's origin.
        body->GetNode().SetLocalPosition({0, 0.5f, 0});
        body->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box, {4, 1, 0.5f});
        body->AddComponent<engine::MeshRenderer>();
        wall_ = wall->AddComponent<Building>();
        // A single point, so the one blow of 10 in BreakWall() is enough.
        wall_->initHp = 1;

        // Built inactive so the zone wakes with its fields set.
        zoneObject_ = s_.scene().CreateObject("Zone", &level->GetNode());
        zoneObject_->SetActive(false);
        zoneObject_->GetNode().SetPosition({0, 0, 5});
        engine::Object* volume = s_.scene().CreateObject("Volume", &zoneObject_->GetNode());
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 3};
        // The volume reaches from y 0 to 3 and from z 3.5 to 6.5, with its centre at (0, 1.5, 5),
        // exactly where the player's body is placed.
        box->center = {0, 1.5f, 0};
        engine::Object* friendObject = s_.scene().CreateObject("Friend", &zoneObject_->GetNode());
        anim_ = friendObject->AddComponent<engine::Animator>();
        anim_->controller = FriendController();
        auto* finalFriend = friendObject->AddComponent<FinalFriend>();
        finalFriend->anim = anim_;
        zone_ = zoneObject_->AddComponent<WinZone>();
        zone_->trigger = box;
        zone_->buildingToBreak = wall_;
        zone_->finalFriend = finalFriend;
        zoneObject_->SetActive(true);

        // The player's body waits where the volume will be.
        engine::Object* player = s_.Sphere("Player", {0, 1.5f, 5}, 0.4f, true);
        // Without this the body would fall out of the volume's place during the steps before the
        // wall breaks.
        player->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        // The level sits at the origin, so the body's local and world positions agree after the
        // move.
        player->GetNode().SetParent(&level->GetNode());
        win_ = player->AddComponent<WinHandler>();
        // There is no Player component here to arm the detector. Unarmed, reaching the zone would
        // only leave the win pending.
        win_->SetCanWin(true);
        // The text shows whether the friend's "Win" trigger was already set when the reach was
        // reported, which makes that order checkable.
        win_->onReachEnd.Add([this] { Events().push_back(anim_->IsTriggerSet("Win") ? "reach after Win" : "reach"); });
        win_->onWin.Add([] { Events().push_back("win"); });
    }

    /// Steps until the wall is gone (at most 200 frames).
    void BreakWall()
    {
        // The reference turns false once the object is destroyed, which ends the loop below. The
        // raw wall_ pointer does not, so it must not be used after this helper.
        engine::Ref<engine::Object> wall(&wall_->GetObject());
        wall_->TakeDamages(10, {0, 0.5f, 0});
        for (int i = 0; i < 200 && wall; ++i) s_.Step();
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_FALSE(wall);
    }

    death_test::HapticsRecording haptics_;
    physics_test::PhysicsScene s_;
    Building* wall_ = nullptr;
    engine::Object* zoneObject_ = nullptr;
    WinZone* zone_ = nullptr;
    engine::Animator* anim_ = nullptr;
    WinHandler* win_ = nullptr;
};

TEST_F(WinZoneTest, TheWallsBreakOpensTheZoneAndTheArrivalWins)
{
    EXPECT_FALSE(zone_->trigger->Enabled());
    // Ten frames inside the switched-off volume must not count as an arrival.
    s_.Step(10);
    EXPECT_FALSE(win_->Won());
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(anim_->IsTriggerSet("Free"));

    BreakWall();
    EXPECT_TRUE(zone_->trigger->Enabled());
    EXPECT_TRUE(anim_->IsTriggerSet("Free"));
    EXPECT_FALSE(win_->Won());  // the volume is switched on now, entered at the next step
    Events().clear();           // the collapse's own pulses

    s_.Step();
    EXPECT_TRUE(win_->Won());
    EXPECT_EQ(win_->WinZone(), zone_);
    // The friend reacts before the reach is reported. The small pulse belongs to the reach and the
    // big one follows the win.
    EXPECT_EQ(Events(), (std::vector<std::string>{"reach after Win", "SMALL", "win", "BIG"}));

    // The body is still inside the volume, and staying there must add no second reach, win or
    // pulse.
    s_.Step(10);
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(WinZoneTest, AZoneGoneBeforeItsWallIsNotCalledBack)
{
    // Takes the volume, the friend and its animator along, so anim_ and zone_ dangle from here on.
    // The wall's collapse must then run through without reaching the destroyed zone.
    engine::DestroyImmediate(zoneObject_);
    BreakWall();
    EXPECT_FALSE(win_->Won());
}

/// The shipped zone: closed at first, its wall collapsing opens it, leaves rubble
/// and sends the friend into its "Free" state.
TEST(WinZoneContentTest, TheShippedZoneOpensWhenItsWallBreaks)
{
    // The content root is global to the program, so the old value is kept and put back at the end.
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    {
        death_test::HapticsRecording haptics;
        physics_test::PhysicsScene s;
        std::vector<engine::ContentError> errors;
        engine::Object* tmpl = engine::Assets::LoadTemplate("templates/WinZone.json", &errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        engine::Object* level = s.scene().CreateObject("Level");
        level->AddComponent<CoreDefProvider>()->coreDef =
            engine::AssetRef<CoreDef>(std::make_shared<CoreDef>(), "test");
        engine::Object* area = engine::Instantiate(tmpl, &level->GetNode());
        WinZone* zone = area->GetComponentInChildren<WinZone>();
        ASSERT_NE(zone, nullptr);
        // Checks the links of the loaded zone before the lines below dereference them.
        ASSERT_TRUE(zone->trigger && zone->buildingToBreak && zone->finalFriend && zone->finalFriend->anim);
        EXPECT_FALSE(zone->trigger->Enabled());
        Building* wall = zone->buildingToBreak;
        EXPECT_TRUE(wall->hitFx);
        EXPECT_EQ(&wall->collider->GetObject(), &wall->GetObject());
        EXPECT_GT(wall->GetTotaltHeight(), 0);

        engine::Ref<engine::Object> wallObject(&wall->GetObject());
        // One point more than the wall has, so the blow is fatal whatever health the content gives
        // it.
        wall->TakeDamages(wall->CurrentHp() + 1, wall->GetNode().Position());
        for (int i = 0; i < 200 && wallObject; ++i) s.Step();
        ASSERT_FALSE(wallObject);
        // Gives the animator frames in which to act on the trigger. The check below reads the
        // state reached, not the trigger.
        s.Step(2);
        EXPECT_TRUE(zone->trigger->Enabled());
        EXPECT_EQ(zone->finalFriend->anim->CurrentStateName(), "Free");
        int rubble = 0;
        // rfind with position 0 matches only at the start of the name, so each direct child whose
        // name begins with "Rubble" adds 1. The rubble must hang under the area, since the wall
        // itself is gone.
        for (engine::Node* n : area->GetNode().Children()) rubble += n->GetObject().GetName().rfind("Rubble", 0) == 0;
        EXPECT_EQ(rubble, 1);
    }
    // The inner block has ended, so the scene that used these assets is destroyed before they are
    // dropped.
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(previousRoot);
}

}  // namespace
