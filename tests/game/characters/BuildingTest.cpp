// Buildings in a running physics scene: hits by enemy-like bodies and by the
// player, the hit particles, the single collapse with its rubble, pulses and break.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/AI.h"
#include "game/characters/Building.h"
#include "game/characters/DeathZone.h"
#include "game/characters/Player.h"
#include "game/core/CoreDefProvider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/game/characters/DeathHandlerFixture.h"

namespace {

using death_test::HapticsRecording;
using death_test::Pulses;

/// An effect template outside the scene: an FX whose one particle system, on a
/// child named `systemName`, has an authored burst at time 0.
engine::Object* MakeFx(const std::string& name, const std::string& systemName, bool looping)
{
    engine::Object* root = engine::Object::Create(name, nullptr);
    auto* fx = root->AddComponent<Varn::Toolkit::FX>();
    engine::Object* child = engine::Object::Create(systemName, nullptr, &root->GetNode());
    auto* ps = child->AddComponent<engine::ParticleSystem>();
    // With no play on awake, no looping emission rate and only the burst below, particles beyond
    // that burst have to come from the code that plays the effect.
    ps->playOnAwake = false;
    ps->looping = looping;
    ps->rateOverTime = 0;
    // Ten seconds outlasts the 40 steps of the impact test, so no particle expires before it is
    // counted. The maximum of 500 is likewise far above the 12 expected at most.
    ps->startLifetime = 10;
    ps->maxParticles = 500;
    ps->bursts = {engine::ParticleBurst{0.0f, 10}};
    fx->particlesArray.push_back(ps);
    return root;
}

// Holds a level with the run's definitions, under which buildings, effect copies and rubble are
// looked up. The templates stay outside the scene, so searches of the level find copies and not
// the originals.
class BuildingTest : public ::testing::Test {
protected:
    BuildingTest()
    {
        // Together with `hitFxPerDamages` this fixes the impact numbers: a speed of 12 gives 12 ×
        // 0.5 = 6 damages, and 6 × 2 = 12 particles.
        def_->buildings.aiHitDamagesPerSpeed = 0.5f;
        def_->buildings.playerHitDamages = 3;
        def_->buildings.hitFxPerDamages = 2;
        def_->buildings.fallGravityMultiplier = 2;
        // The member initialisers have already made the template when this body runs.
        def_->buildings.destroyFx = destroyFx_->GetComponent<Varn::Toolkit::FX>();
        level_ = s_.scene().CreateObject("Level");
        level_->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def_, "test");
    }
    ~BuildingTest() override
    {
        // The templates belong to no scene, so the fixture destroys them itself. `level_` is not
        // in the list because it belongs to the scene.
        for (engine::Object* t : {hitFx_, destroyFx_, rubble_}) engine::DestroyImmediate(t);
    }

    /// A building standing at `pos`: one box mesh of `size` resting on its origin.
    Building* MakeBuilding(float hp, const glm::vec3& pos = glm::vec3(0.0f), const glm::vec3& size = {2, 4, 2})
    {
        engine::Object* o = s_.scene().CreateObject("Building", &level_->GetNode());
        // Inactive while the fields are filled in, so that the building starts with its hit
        // points, effect and rubble in place.
        o->SetActive(false);
        o->GetNode().SetPosition(pos);
        engine::Object* body = s_.scene().CreateObject("Body", &o->GetNode());
        // The box is centred on its node, so it is raised by half its height: a height of 4 puts
        // the centre at 2 and the box from 0 to 4.
        body->GetNode().SetLocalPosition({0, size.y / 2, 0});
        body->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box, size);
        body->AddComponent<engine::MeshRenderer>();
        auto* b = o->AddComponent<Building>();
        b->initHp = hp;
        b->hitFx = hitFx_->GetComponent<Varn::Toolkit::FX>();
        b->destroyedObject = rubble_;
        o->SetActive(true);
        return b;
    }

    /// The particle systems named `name` in the level (effect copies live there).
    std::vector<engine::ParticleSystem*> Systems(const std::string& name) const
    {
        std::vector<engine::ParticleSystem*> all, named;
        level_->GetComponentsInChildren(all, true);
        for (engine::ParticleSystem* p : all)
            if (p->GetObject().GetName() == name) named.push_back(p);
        return named;
    }

    // Looks at the level's direct children and matches the start of the name, so a copy whose name
    // has something appended is still found.
    std::vector<engine::Object*> Rubble() const
    {
        std::vector<engine::Object*> found;
        for (engine::Node* n : level_->GetNode().Children())
            if (n->GetObject().GetName().rfind("Rubble", 0) == 0) found.push_back(&n->GetObject());
        return found;
    }

    /// Steps until `building` is gone; answers the frames stepped (capped at 500).
    int StepUntilGone(Building* building)
    {
        // The reference turns empty once the object is destroyed, which ends the loop. The raw
        // `building` pointer must not be used after that. A result of 500 means the building was
        // still there at the cap.
        engine::Ref<engine::Object> o(&building->GetObject());
        int frames = 0;
        while (o && frames < 500) {
            s_.Step();
            ++frames;
        }
        return frames;
    }

    // Declared ahead of the scene, so recording begins before the scene exists and ends after it
    // is destroyed.
    HapticsRecording haptics_;
    physics_test::PhysicsScene s_;
    std::shared_ptr<CoreDef> def_ = std::make_shared<CoreDef>();
    engine::Object* hitFx_ = MakeFx("HitFx", "Debris", false);
    engine::Object* destroyFx_ = MakeFx("DestroyFx", "Dust", true);
    engine::Object* rubble_ = engine::Object::Create("Rubble", nullptr);
    engine::Object* level_ = nullptr;
};

TEST_F(BuildingTest, CreationFillsWhatIsNotAuthored)
{
    Building* b = MakeBuilding(10);
    EXPECT_FLOAT_EQ(b->CurrentHp(), 10);
    ASSERT_EQ(b->meshRenderers.size(), 1u);
    EXPECT_EQ(b->meshRenderers[0]->GetObject().GetName(), "Body");
    // `MakeBuilding` adds neither a collider nor a death zone, so both must have been made by the
    // building, on its own object.
    ASSERT_TRUE(b->collider);
    EXPECT_EQ(&b->collider->GetObject(), &b->GetObject());
    ASSERT_TRUE(b->deathZone);
    EXPECT_EQ(&b->deathZone->GetObject(), &b->GetObject());

    // Authored parts are kept, and nothing is added next to them; an inactive
    // renderer is not collected.
    engine::Object* o = s_.scene().CreateObject("Authored", &level_->GetNode());
    o->SetActive(false);
    engine::Object* hidden = s_.scene().CreateObject("Hidden", &o->GetNode());
    hidden->AddComponent<engine::MeshRenderer>();
    // Switched off itself, so it stays inactive when its parent is activated below.
    hidden->SetActive(false);
    engine::Object* shown = s_.scene().CreateObject("Shown", &o->GetNode());
    shown->AddComponent<engine::MeshRenderer>();
    auto* collider = o->AddComponent<engine::MeshCollider>();
    auto* zone = o->AddComponent<DeathZone>();
    auto* authored = o->AddComponent<Building>();
    authored->collider = collider;
    authored->deathZone = zone;
    o->SetActive(true);
    ASSERT_EQ(authored->meshRenderers.size(), 1u);
    EXPECT_EQ(authored->meshRenderers[0]->GetObject().GetName(), "Shown");
    std::vector<engine::MeshCollider*> colliders;
    std::vector<DeathZone*> zones;
    o->GetComponentsInChildren(colliders, true);
    o->GetComponentsInChildren(zones, true);
    // A count of one shows that the authored collider was taken over and no second one was added
    // beside it. The same goes for the zone.
    EXPECT_EQ(colliders.size(), 1u);
    EXPECT_EQ(zones.size(), 1u);
}

// The expected height runs from the lower of mesh bottom and origin to the higher of mesh top and
// origin. A mesh from 2 to 3 gives 0 to 3, so 3; one from -3 to -2 gives -3 to 0, also 3.
struct HeightCase {
    const char* name;
    float meshBottom;  // relative to the building's origin
    float meshHeight;  // 0: no renderer at all
    float expected;
};

class BuildingHeightTest : public BuildingTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(BuildingHeightTest, SpansTheRenderersAndTheOrigin)
{
    const HeightCase& c = GetParam();
    engine::Object* o = s_.scene().CreateObject("Building", &level_->GetNode());
    o->SetActive(false);
    // Placed away from the world's origin, at a height of 1, so a height measured from world zero
    // instead of the building's origin would give a wrong result.
    o->GetNode().SetPosition({5, 1, -3});
    if (c.meshHeight > 0) {
        engine::Object* body = s_.scene().CreateObject("Body", &o->GetNode());
        // Turns bottom and height into the centre of the box: bottom 2 and height 1 give 2.5.
        body->GetNode().SetLocalPosition({0, c.meshBottom + c.meshHeight / 2, 0});
        body->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box, {1, c.meshHeight, 1});
        body->AddComponent<engine::MeshRenderer>();
    }
    auto* b = o->AddComponent<Building>();
    o->SetActive(true);
    EXPECT_NEAR(b->GetTotaltHeight(), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Spans, BuildingHeightTest,
                         ::testing::Values(HeightCase{"RestingOnTheOrigin", 0, 4, 4},
                                           HeightCase{"FloatingAbove", 2, 1, 3}, HeightCase{"SunkBelow", -3, 1, 3},
                                           HeightCase{"AroundTheOrigin", -1, 3, 3}, HeightCase{"NoRenderer", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// `damages` is half the speed for an enemy, and `particles` is twice the damages with the fraction
// dropped. A body without an AI does neither.
struct ImpactCase {
    const char* name;
    float speed;
    bool enemy;  // the body carries an AI
    float damages;
    int particles;
};

class BuildingImpactTest : public BuildingTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(BuildingImpactTest, EnemiesDamageByRelativeSpeed)
{
    const ImpactCase& c = GetParam();
    Building* b = MakeBuilding(100);
    engine::Object* ball = s_.Sphere("Ball", {-4, 2, 0}, 0.5f, true);
    auto* body = ball->GetComponent<engine::Rigidbody>();
    // Without gravity the ball keeps its height of 2, which is where the hit particles are
    // expected below.
    body->SetUseGravity(false);
    if (c.enemy) ball->AddComponent<AI>();
    s_.Step();
    body->SetVelocity({c.speed, 0, 0});
    // Enough for the slowest case: 40 steps of 0.02 s at 5.5 cover 4.4 units, and the wall's face
    // is 3 units from the ball's centre.
    s_.Step(40);

    EXPECT_NEAR(b->CurrentHp(), 100 - c.damages, 1e-3f);
    std::vector<engine::ParticleSystem*> debris = Systems("Debris");
    // For a body that is not an enemy no effect copy may exist at all, so there is nothing further
    // to check.
    ASSERT_EQ(debris.size(), c.enemy ? 1u : 0u);
    if (!c.enemy) return;
    // The authored burst is silenced: only the damage-proportional particles show.
    EXPECT_EQ(debris[0]->ParticleCount(), c.particles);
    const glm::vec3 at = debris[0]->GetNode().Position();
    EXPECT_NEAR(at.x, -1, 0.1f);  // on the face that was hit
    EXPECT_NEAR(at.y, 2, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Impacts, BuildingImpactTest,
                         ::testing::Values(ImpactCase{"Fast", 12, true, 6, 12},
                                           // trunc(2 × 2.75) = 5: the count is truncated.
                                           ImpactCase{"Slow", 5.5f, true, 2.75f, 5},
                                           ImpactCase{"NotAnEnemy", 12, false, 0, 0}),
                         [](const ::testing::TestParamInfo<ImpactCase>& info) { return std::string(info.param.name); });

// An ordinary touch costs `playerHitDamages`, so 10 - 3 = 7. The touch must count once, although
// the ball may stay against the wall for many steps.
struct TouchCase {
    const char* name;
    bool destroyOnPlayerTouch;
    bool playerOnAncestor;  // the Player sits above the touching body
    float hpAfter;
};

class BuildingTouchTest : public BuildingTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BuildingTouchTest, ThePlayerTouchDamages)
{
    const TouchCase& c = GetParam();
    Building* b = MakeBuilding(10);
    // Set after the building has become active, so the flag has to be read at the touch and not
    // stored at creation.
    b->destroyOnPlayerTouch = c.destroyOnPlayerTouch;
    engine::Object* runner = s_.scene().CreateObject("Runner", &level_->GetNode());
    // Without an ancestor the ball is a root of the scene and carries the player itself. Otherwise
    // the player has to be found by going up from the body that touched.
    engine::Object* ball = s_.scene().CreateObject("Ball", c.playerOnAncestor ? &runner->GetNode() : nullptr);
    ball->GetNode().SetPosition({-3, 2, 0});
    ball->AddComponent<engine::SphereCollider>();
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    (c.playerOnAncestor ? runner : ball)->AddComponent<Player>();
    s_.Step();
    body->SetVelocity({3, 0, 0});
    // At speed 3 the centre would travel 2.4 units, from -3 to -0.6, which is past the face at -1,
    // so the touch happens within these steps.
    s_.Step(40);

    EXPECT_NEAR(b->CurrentHp(), c.hpAfter, 1e-4f);
    EXPECT_EQ(b->Collapsing(), c.hpAfter <= 0);
}

INSTANTIATE_TEST_SUITE_P(Touches, BuildingTouchTest,
                         ::testing::Values(TouchCase{"Bump", false, false, 7},
                                           TouchCase{"BumpFromBelowThePlayer", false, true, 7},
                                           // CurrentHp + 1: down to -1 at the first touch.
                                           TouchCase{"DestroyOnTouch", true, false, -1}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingTest, CollapsesOnceWhateverHitsFollow)
{
    // A turned building makes the pose check on the rubble meaningful; with no rotation, a rubble
    // left unrotated would pass too.
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    Building* b = MakeBuilding(5, {3, 0, 5});
    b->GetNode().SetRotation(turn);
    int breaks = 0;
    float yAtBreak = 0;
    // The height is recorded inside the callback because the building no longer exists when
    // `StepUntilGone` returns.
    b->onBreak.Add([&] {
        ++breaks;
        yAtBreak = b->GetNode().Position().y;
    });

    b->TakeDamages(10, {3, 1, 4});
    EXPECT_TRUE(b->Collapsing());
    // Hit points are not clamped at zero: 5 - 10 = -5, and the later hit of 2 takes them to -7.
    EXPECT_FLOAT_EQ(b->CurrentHp(), -5);
    s_.Step(3);
    // A hit while it falls still counts and shows, and starts nothing more.
    b->TakeDamages(2, {3, 1, 4});
    EXPECT_FLOAT_EQ(b->CurrentHp(), -7);
    // One debris effect for each of the two hits, the second one during the fall.
    EXPECT_EQ(Systems("Debris").size(), 2u);

    // The three frames stepped before the second hit are part of the fall, so they are added back
    // for the timing check.
    const int frames = 3 + StepUntilGone(b);
    EXPECT_EQ(breaks, 1);
    // Sunk by its measured height (4), overshooting by less than a frame's fall.
    EXPECT_LE(yAtBreak, -4.0f);
    // Falling 4 units under 2 g ends at about 12.5 units a second for a gravity of 9.81, or 0.25
    // units a frame, so 0.5 leaves room for one frame's overshoot.
    EXPECT_GT(yAtBreak, -4.5f);
    // A fall of 4 under 2 g.
    const float g = -s_.world().Gravity().y;
    // From distance = a t² / 2 with a distance of 4 and an acceleration of 2 g. With a gravity of
    // 9.81 that is about 0.64 s, or 32 frames.
    const float expectedSeconds = std::sqrt(2 * 4 / (g * 2));
    EXPECT_NEAR(frames * 0.02f, expectedSeconds, 0.05f);
    // Checks for about one pulse a frame during the fall, with a margin of 3. The next line uses
    // the real count, so it checks the kind of pulse and not the number.
    EXPECT_NEAR(static_cast<float>(Pulses().size()), expectedSeconds / 0.02f, 3);
    EXPECT_EQ(Pulses(), HapticsRecording::Small(static_cast<int>(Pulses().size())));

    // One rubble, in the building's standing pose, kept after the building went.
    std::vector<engine::Object*> rubble = Rubble();
    ASSERT_EQ(rubble.size(), 1u);
    EXPECT_NEAR(glm::distance(rubble[0]->GetNode().Position(), glm::vec3(3, 0, 5)), 0, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rubble[0]->GetNode().Rotation(), turn)), 1, 1e-4f);
    // The destruction effect was stopped.
    std::vector<engine::ParticleSystem*> dust = Systems("Dust");
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_FALSE(dust[0]->IsPlaying());

    // Further frames after the building went must not bring a second break or a second rubble.
    s_.Step(5);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(Rubble().size(), 1u);
}

TEST_F(BuildingTest, AHitShakesAndFlashesThenComesBackExactlyToRest)
{
    Building* b = MakeBuilding(100, {1, 0, 2});
    // The shake is looked for on the mesh's node, a child of the building, while the building's
    // own node is checked to stay in place.
    engine::Node& body = b->meshRenderers[0]->GetNode();
    const glm::vec3 rest = body.LocalPosition();
    const glm::vec3 origin = b->GetNode().Position();
    // Ten frames of shake and five of flash at 0.02 s a frame. After nine frames the flash is over
    // and the shake is not; two more pass the end of both.
    b->hitShakeDuration = 0.2f;
    b->hitFlashDuration = 0.1f;
    b->hitFlashColor = {0.5f, 0.4f, 0.2f, 0};

    float biggestLight = 0, biggestHeavy = 0;
    // The light hit comes first and has fully settled before the heavy one. The two take 32 of the
    // 100 hit points, so no collapse disturbs the measurement.
    for (float damages : {2.0f, 30.0f}) {
        SCOPED_TRACE(damages);
        b->TakeDamages(damages, {0, 1, 2});
        EXPECT_EQ(b->meshRenderers[0]->colorAdd, b->hitFlashColor) << "the flash starts at the hit";
        // Starts above the flash colour's red of 0.5, so the first comparison holds. From then on
        // the red may fall or stay but not rise.
        float biggest = 0, lastFlash = 1;
        for (int i = 0; i < 9; ++i) {  // 0.18 s: still shaking, the flash fading out
            s_.Step();
            biggest = std::max(biggest, glm::distance(body.LocalPosition(), rest));
            const float flash = b->meshRenderers[0]->colorAdd.r;
            EXPECT_LE(flash, lastFlash);
            lastFlash = flash;
        }
        EXPECT_TRUE(b->Shaking());
        EXPECT_FALSE(b->Flashing());
        EXPECT_EQ(b->meshRenderers[0]->colorAdd, glm::vec4(0.0f));
        s_.Step(2);
        EXPECT_FALSE(b->Shaking());
        // Compared without a tolerance: a leftover from each hit, however small, would add up and
        // let the mesh drift away from its collider.
        EXPECT_EQ(body.LocalPosition(), rest) << "exactly at rest";
        EXPECT_EQ(b->GetNode().Position(), origin) << "the building itself (and its collider) never moves";
        (damages < 10 ? biggestLight : biggestHeavy) = biggest;
    }
    EXPECT_GT(biggestLight, 0.005f);
    EXPECT_GT(biggestHeavy, biggestLight) << "a heavier hit shakes harder";
    EXPECT_LE(biggestHeavy, 1.5f * b->hitShakeAmplitude * 1.5f);
}

TEST_F(BuildingTest, ABuildingMeasuringNothingBreaksInItsFirstFrame)
{
    engine::Object* o = s_.scene().CreateObject("Empty", &level_->GetNode());
    // No mesh, effect or rubble is given, so the measured height is 0 and the building counts as
    // fully sunk as soon as it collapses.
    auto* b = o->AddComponent<Building>();
    int breaks = 0;
    b->onBreak.Add([&] { ++breaks; });
    b->TakeDamages(1, glm::vec3(0.0f));
    s_.Step();
    EXPECT_EQ(breaks, 1);
    // The single frame of the collapse still gives its one small pulse.
    EXPECT_EQ(Pulses(), HapticsRecording::Small(1));
    EXPECT_EQ(Rubble().size(), 0u);  // none authored
}

}  // namespace
