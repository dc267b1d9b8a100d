// The player's special attack with real tethered enemies and buildings: the two
// pushes of the forward throw, its ejection rules, the throw around and the
// delayed building ray.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Building.h"
#include "tests/game/characters/PlayerFixture.h"
#include "toolkit/fx/SFXInstance.h"

namespace player_test {
namespace {

class SpecialAttackTest : public PlayerFixture {
protected:
    /// A building at `pos` whose box mesh of `size` rests on its origin.
    Building* MakeBuilding(const glm::vec3& pos, const glm::vec3& size, float hp = 10)
    {
        engine::Object* o = app.GetScene().CreateObject("Building", &game->GetNode());
        o->SetActive(false);
        o->GetNode().SetPosition(pos);
        engine::Object* mesh = app.GetScene().CreateObject("Body", &o->GetNode());
        mesh->GetNode().SetLocalPosition({0, size.y / 2, 0});
        mesh->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box, size);
        mesh->AddComponent<engine::MeshRenderer>();
        auto* b = o->AddComponent<Building>();
        b->initHp = hp;
        o->SetActive(true);
        return b;
    }

    int EjectedCount(const std::vector<AI*>& enemies) const
    {
        int n = 0;
        for (const AI* ai : enemies) n += ai->Ejected() ? 1 : 0;
        return n;
    }
};

TEST_F(SpecialAttackTest, WindUpThenFlingAlongTheFacing)
{
    MakePlayer();
    AI* ai = Tether({2, 0, 0});
    const float rope = ai->hookJoint->maxDistance;
    player->InputUp();
    EXPECT_TRUE(TriggerSet("Attack"));
    EXPECT_FALSE(player->CanAttack());
    // Wind-up: an impulse of forward × backForce (mass 1), the rope one unit longer.
    EXPECT_NEAR(ai->body->Velocity().z, -2, 0.05f);
    EXPECT_FLOAT_EQ(ai->hookJoint->maxDistance, rope + 1);

    // The player turns during the delay: the fling follows the new facing.
    player->InputMove({1, 0, 0}, 1);
    Run(def->player.specialThrowFrontDelay + kFrame);
    EXPECT_GT(ai->body->Velocity().x, 8.0f);
    EXPECT_TRUE(player->CanAttack());
    EXPECT_FALSE(ai->Ejected());  // eject-all count 0, chance 0
}

// The fling plays the whoosh under the player; a release with nothing tethered, and
// the wind-up, are silent. The shipped player carries the shipped whoosh.
TEST_F(SpecialAttackTest, TheFlingPlaysTheWhoosh)
{
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<engine::ContentError> errors;
    auto whoosh = engine::Assets::Load<engine::AudioClipAsset>("audio/whoosh.json", &errors);
    ASSERT_TRUE(whoosh && errors.empty());
    auto sounds = [this] {
        std::vector<engine::AudioSource*> out;
        for (engine::Node* child : player->GetNode().Children())
            if (auto* sound = child->GetObject().GetComponent<Varn::Toolkit::SFXInstance>())
                if (child->GetObject().ActiveSelf() && sound->audioSource && sound->audioSource->IsPlaying())
                    out.push_back(sound->audioSource.Get());
        return out;
    };

    MakePlayer();
    player->flingSound.clip = engine::AssetRef<engine::AudioClipAsset>(whoosh, "audio/whoosh.json");
    player->flingSound.group = "SFX";
    player->InputUp();  // nothing tethered
    Run(def->player.specialThrowFrontDelay + 2 * kFrame);
    EXPECT_TRUE(sounds().empty());

    Tether({1, 0, 1});
    Tether({-1, 0, 1});
    player->InputUp();
    Run(def->player.specialThrowFrontDelay - 2 * kFrame);
    EXPECT_TRUE(sounds().empty());  // the wind-up
    Run(3 * kFrame);
    const std::vector<engine::AudioSource*> playing = sounds();
    ASSERT_EQ(playing.size(), 1u);  // one whoosh for the whole throw
    EXPECT_EQ(playing[0]->GetObject().GetName(), "SFX_whoosh");
    EXPECT_EQ(playing[0]->outputAudioMixerGroup, "SFX");

    engine::Object* shipped = engine::Assets::LoadTemplate("templates/characters/Player.json", &errors);
    ASSERT_TRUE(shipped && errors.empty());
    const Player* shippedPlayer = shipped->GetComponent<Player>();
    ASSERT_NE(shippedPlayer, nullptr);
    EXPECT_EQ(shippedPlayer->flingSound.clip.Path(), "audio/whoosh.json");
    EXPECT_EQ(shippedPlayer->flingSound.group, "SFX");
    ASSERT_TRUE(shippedPlayer->flingSound.clip->Clip());
    // Loud enough to be heard: the old whoosh peaked at -50 dB.
    float peak = 0;
    for (float v : shippedPlayer->flingSound.clip->Clip()->samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.4f);
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(previousRoot);
}

TEST_F(SpecialAttackTest, EjectionRules)
{
    struct Case {
        int tethered;
        float ejectAllCount;
        float chance;
        bool forced;
        int ejected;
    };
    const std::vector<Case> cases = {
        {2, 2, 0, false, 2},  // few enough: all
        {3, 2, 0, false, 0},  // too many, never by chance
        {3, 2, 1, false, 3},  // too many, always by chance
        {3, 2, 0, true, 3},   // forced
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        def->player.specialThrowEjectAllCount = c.ejectAllCount;
        def->player.specialThrowEjectChance = c.chance;
        MakePlayer();
        std::vector<AI*> enemies;
        for (int k = 0; k < c.tethered; ++k) enemies.push_back(Tether({static_cast<float>(k) - 1, 0, 2}));
        player->Attack(c.forced, nullptr);
        Run(def->player.specialThrowFrontDelay - 2 * kFrame);
        EXPECT_EQ(EjectedCount(enemies), 0);
        Run(3 * kFrame);
        EXPECT_EQ(EjectedCount(enemies), c.ejected);
        Run(def->player.specialThrowEjectDelay + 2 * kFrame);
        EXPECT_EQ(player->HookedAiCount(), c.tethered - c.ejected);
        engine::DestroyImmediate(&player->GetObject());
    }
}

TEST_F(SpecialAttackTest, LateAttachmentIsFlungAndAReleaseDuringTheThrowDoesNothing)
{
    def->player.specialThrowEjectAllCount = 5;
    MakePlayer();
    int done = 0;
    player->Attack(false, [&] { ++done; });
    player->anim->ResetTrigger("Attack");
    AI* late = Tether({0, 0, 2});  // missed the wind-up
    player->InputUp();
    EXPECT_FALSE(TriggerSet("Attack"));

    Run(def->player.specialThrowFrontDelay + kFrame);
    EXPECT_TRUE(late->Ejected());
    EXPECT_EQ(done, 1);
    player->InputUp();
    EXPECT_TRUE(TriggerSet("Attack"));
}

TEST_F(SpecialAttackTest, ThrowAroundTurnsEveryEnemyTheSameWay)
{
    def->player.specialThrowFront = false;
    def->player.specialThrowAround = true;
    MakePlayer();
    AI* right = Tether({2, 0, 0});
    AI* ahead = Tether({0, 0, 2});
    AI* above = Tether({0, 2, 2});  // full 3D direction: a weaker side push
    int done = 0;
    player->Attack(false, [&] { ++done; });
    // Counter-clockwise seen from above: +x goes to +z, +z goes to -x.
    EXPECT_NEAR(right->body->Velocity().z, 5, 0.2f);
    EXPECT_NEAR(ahead->body->Velocity().x, -5, 0.2f);
    EXPECT_NEAR(above->body->Velocity().x, -5 / std::sqrt(2.0f), 0.2f);
    Run(1);
    EXPECT_EQ(EjectedCount({right, ahead, above}), 0);
    EXPECT_EQ(done, 0);  // only the forward throw reports its end
    EXPECT_TRUE(player->CanAttack());
}

TEST_F(SpecialAttackTest, BuildingRayAfterItsDelayWithTheFacingThen)
{
    def->player.specialThrowFront = false;
    MakePlayer();
    Building* low = MakeBuilding({0, 0, 4}, {2, 0.5f, 2});  // under the ray's start height
    Building* ahead = MakeBuilding({0, 0, 8}, {2, 4, 2});
    Building* right = MakeBuilding({8, 0, 0}, {2, 4, 2});
    Steps(1);

    player->InputUp();
    Run(def->player.specialAttackBuildingDelay - 2 * kFrame);
    EXPECT_FLOAT_EQ(ahead->CurrentHp(), 10.0f);
    Run(3 * kFrame);
    EXPECT_FLOAT_EQ(ahead->CurrentHp(), 6.0f);
    EXPECT_FLOAT_EQ(low->CurrentHp(), 10.0f);
    EXPECT_FLOAT_EQ(right->CurrentHp(), 10.0f);

    // Released facing +z, turned to +x before the cast.
    player->InputUp();
    player->InputMove({1, 0, 0}, 1);
    player->InputCancel();
    Run(def->player.specialAttackBuildingDelay + kFrame);
    EXPECT_FLOAT_EQ(right->CurrentHp(), 6.0f);
    EXPECT_FLOAT_EQ(ahead->CurrentHp(), 6.0f);
}

}  // namespace
}  // namespace player_test
