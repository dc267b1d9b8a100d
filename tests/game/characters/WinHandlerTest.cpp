// The player's win detector against a real win zone in a running physics scene:
// the closed and opened zone, the order of the win's reactions, the deferred win
// and what a second contact does.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "game/characters/FinalFriend.h"
#include "game/characters/WinZone.h"
#include "tests/game/characters/DeathHandlerFixture.h"
#include "tests/game/characters/PlayerFixture.h"
#include "tests/support/TestAnimatorController.h"

namespace player_test {
namespace {

using death_test::FxCopies;
using death_test::HapticsRecording;
using death_test::Pulses;
using Vibration = Varn::Toolkit::Vibration::VibrationManager;

class WinHandlerTest : public PlayerFixture {
protected:
    WinHandlerTest()
    {
        MakePlayer();
        win = player->winHandler.Get();
        win->winFx = winFx.Get();

        // The zone: a trigger volume 6 ahead, and a solid gate of its hierarchy 6 to the right.
        engine::Object* z = app.GetScene().CreateObject("WinZone", &game->GetNode());
        z->SetActive(false);
        z->GetNode().SetPosition({0, 0, 6});
        auto* volume = z->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 3, 3};
        engine::Object* gate = app.GetScene().CreateObject("Gate", &z->GetNode());
        gate->GetNode().SetLocalPosition({6, 0, 0});
        gate->AddComponent<engine::BoxCollider>()->size = {1, 3, 3};
        engine::Object* f = app.GetScene().CreateObject("Friend", &z->GetNode());
        auto* friendAnim = f->AddComponent<engine::Animator>();
        friendAnim->controller = FriendController();
        auto* finalFriend = f->AddComponent<FinalFriend>();
        finalFriend->anim = friendAnim;
        zone = z->AddComponent<WinZone>();
        zone->trigger = volume;
        zone->finalFriend = finalFriend;
        z->SetActive(true);

        // The core controller's handling, subscribed after the player's.
        win->onWin.Add([this] {
            events.push_back(std::string("won Win=") + (TriggerSet("Win") ? "1" : "0") +
                             " pulses=" + std::to_string(Pulses().size()));
        });
        win->onReachEnd.Add([this] { events.push_back("reach"); });
    }

    static engine::AssetRef<engine::AnimatorController> FriendController()
    {
        using T = engine::AnimatorControllerParameterType;
        return tftest::MakeAnimatorController({{"Free", T::TRIGGER}, {"Win", T::TRIGGER}}, "test/Friend.json");
    }

    engine::Animator& FriendAnim() const { return *zone->finalFriend->anim; }

    /// Runs the player along screen direction `dir` for `seconds`.
    void RunTowards(const glm::vec3& dir, double seconds)
    {
        player->InputMove(dir, 1);
        Run(seconds);
        player->InputCancel();
        Steps(1);
    }

    HapticsRecording haptics;
    death_test::FxTemplate winFx;
    WinHandler* win = nullptr;
    WinZone* zone = nullptr;
    std::vector<std::string> events;
};

TEST_F(WinHandlerTest, ClosedZoneWinsOnlyThroughItsSolidColliders)
{
    win->SetEnabled(false);  // a disabled detector ignores zones
    win->DidReachEnd(zone);
    EXPECT_EQ(win->WinZone(), nullptr);
    win->SetEnabled(true);

    RunTowards({0, 1, 0}, 1.0);  // into the switched-off volume
    EXPECT_EQ(win->WinZone(), nullptr);
    EXPECT_FALSE(win->Won());
    EXPECT_FALSE(FriendAnim().IsTriggerSet("Win"));

    RunTowards({1, 0, 0}, 1.0);  // into the gate
    EXPECT_EQ(win->WinZone(), zone);
    EXPECT_TRUE(win->Won());
    EXPECT_TRUE(FriendAnim().IsTriggerSet("Win"));
    EXPECT_FALSE(FriendAnim().IsTriggerSet("Free"));
}

TEST_F(WinHandlerTest, OpenedZoneWinsWithItsReactionsInOrder)
{
    zone->OnBreakWall();
    EXPECT_TRUE(FriendAnim().IsTriggerSet("Free"));
    RunTowards({0, 1, 0}, 1.0);

    EXPECT_TRUE(win->Won());
    EXPECT_FALSE(win->PendingWin());
    EXPECT_TRUE(body->isKinematic);
    // The player's "Win" before the core's handling; SMALL (reach) before it, BIG after.
    EXPECT_EQ(events, (std::vector<std::string>{"reach", "won Win=1 pulses=1"}));
    EXPECT_EQ(Pulses(),
              (std::vector<std::pair<std::int64_t, int>>{{Vibration::AndroidSmallLen, Vibration::AndroidSmallAmplitude},
                                                         {Vibration::AndroidBigLen, Vibration::AndroidBigAmplitude}}));
    EXPECT_EQ(FxCopies(player->GetNode()).size(), 1u);
}

TEST_F(WinHandlerTest, ReachWithoutCanWinWaitsForIt)
{
    win->SetCanWin(false);
    win->CheckEnd(&zone->GetObject());
    EXPECT_EQ(win->WinZone(), zone);
    EXPECT_FALSE(win->Won());

    Tether({2, 0, 0});  // a tether change re-arms the detector: the pending win completes
    EXPECT_TRUE(win->Won());
    EXPECT_EQ(events, (std::vector<std::string>{"reach", "won Win=0 pulses=1"}));
}

TEST_F(WinHandlerTest, LeavingAndComingBackNeverWinsTwice)
{
    zone->OnBreakWall();
    RunTowards({0, 1, 0}, 1.0);
    ASSERT_TRUE(win->Won());
    // The body is kinematic after the win: carry it out and back in.
    for (const float z : {-4.0f, 6.0f}) {
        player->GetNode().SetPosition({0, 0, z});
        Steps(2);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "won Win=1 pulses=1"), 1);
    EXPECT_EQ(Pulses().back(),
              (std::pair<std::int64_t, int>{Vibration::AndroidSmallLen, Vibration::AndroidSmallAmplitude}));
    EXPECT_EQ(win->WinZone(), zone);
}

}  // namespace
}  // namespace player_test
