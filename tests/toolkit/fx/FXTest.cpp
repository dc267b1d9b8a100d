/*
 * Plays effect templates and checks the pooled copies they give out: where a copy stands, what it
 * starts, and how it comes back. PlayInstance takes a copy from the template's pool, places it by
 * spawner and parent, and starts its animator, particles and sound as well as the trigger on the
 * camera. The first tests build bare templates in code; the later ones load the game's own
 * templates and let them run their full length. Frames are advanced through Steps, so a test can
 * look at a copy before its first frame, while it plays and after its return.
 */
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "FxFixture.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/fx/FX.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/fx/SFXInstance.h"
#include "toolkit/pooling/PooledObject.h"

namespace fx_test {
namespace {

using Varn::Toolkit::FX;
using Varn::Toolkit::FXCamAnimator;
using Varn::Toolkit::SFXInstance;
using Varn::Toolkit::Pooling::PooledObject;

// World positions are worked out through the parents' transforms and pick up rounding, hence a
// tolerance instead of equality.
bool Near(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(a - b) < 1e-4f;
}
// A quaternion and its negative describe the same rotation: (1, 0, 0, 0) and (-1, 0, 0, 0) have a
// dot product of -1. Taking the absolute value accepts both, and the limit allows a difference of
// about half a degree.
bool SameRotation(const glm::quat& a, const glm::quat& b)
{
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

// Adds the building of templates to the shared fixture. The templates belong to no scene, so this
// class keeps track of them and destroys them itself.
class FXTest : public FxTest {
protected:
    /// A pooled effect template outside the scene, with one particle system.
    FX* MakeTemplate(const std::string& name)
    {
        engine::Object* t = engine::Object::Create(name, nullptr);
        t->AddComponent<PooledObject>();
        FX* fx = t->AddComponent<FX>();
        auto* ps = engine::Object::Create("Burst", nullptr, &t->GetNode())->AddComponent<engine::ParticleSystem>();
        // Nothing plays unless the effect starts it. With looping off and a rate of 0, the single
        // burst at time 0 is the only source of particles, which makes the count exactly 5.
        ps->playOnAwake = false;
        ps->looping = false;
        ps->rateOverTime = 0;
        ps->bursts = {{0.0f, 5}};
        fx->particles = ps;
        templates.emplace_back(t);
        return fx;
    }
    ~FXTest() override
    {
        // This body runs before the base fixture's members go, so the application still exists
        // here. A Ref turns false once its object is gone, which skips a template that was
        // destroyed earlier.
        for (auto& t : templates)
            if (t) engine::DestroyImmediate(t.Get());
    }
    // The position and the yaw about the vertical axis are in world space, also for a node with a
    // parent: HitPoint at (12, 1.5, 5) stands there whatever its ancestors' places are.
    engine::Node* Place(const std::string& name, engine::Node* parent, const glm::vec3& position, float yawDegrees)
    {
        engine::Node& n = scene.CreateObject(name, parent)->GetNode();
        n.SetPositionAndRotation(position, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        return &n;
    }
    std::vector<engine::Ref<engine::Object>> templates;
};

TEST_F(FXTest, CopyHangsUnderTheParentAndStandsAtTheSpawner)
{
    // The three nodes differ in both position and rotation, so a copy placed by the wrong one
    // fails the comparison.
    engine::Node* enemyParent = Place("Enemies", nullptr, {10, 0, 0}, 30);
    engine::Node* hitPoint = Place("HitPoint", Place("Enemy", enemyParent, {12, 0, 4}, 0), {12, 1.5f, 5}, 90);
    engine::Node* defaultCont = Place("FxContainer", nullptr, {-3, 2, 0}, 45);
    const glm::quat none(1, 0, 0, 0);

    struct Case {
        const char* label;
        engine::Node* spawner;
        engine::Node* parent;
        bool withDefault;
        engine::Node* expectedParent;
        glm::vec3 expectedPosition;
        glm::quat expectedRotation;
    };
    // The copy hangs under the named parent, else under the spawner, else under the default
    // container. It takes its place and rotation from the spawner, or from the chosen parent when
    // there is no spawner.
    const Case cases[] = {
        {"nothing named, no default: a root at the origin", nullptr, nullptr, false, nullptr, {0, 0, 0}, none},
        {"nothing named: under the default container, at it",
         nullptr,
         nullptr,
         true,
         defaultCont,
         {-3, 2, 0},
         defaultCont->Rotation()},
        {"hit point and enemy parent", hitPoint, enemyParent, false, enemyParent, {12, 1.5f, 5}, hitPoint->Rotation()},
        {"spawner only: under the spawner", hitPoint, nullptr, true, hitPoint, {12, 1.5f, 5}, hitPoint->Rotation()},
        {"parent without spawner: at the parent's origin",
         nullptr,
         enemyParent,
         false,
         enemyParent,
         {10, 0, 0},
         enemyParent->Rotation()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own template and with it its own pool, so exactly one used copy is
        // expected every time.
        FX* tmpl = MakeTemplate(c.label);
        if (c.withDefault) tmpl->defaultSpawningCont = defaultCont;
        FX* copy = tmpl->PlayInstance(c.spawner, c.parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, tmpl);
        EXPECT_TRUE(copy->GetObject().ActiveSelf());
        EXPECT_EQ(copy->GetNode().Parent(), c.expectedParent);
        EXPECT_TRUE(Near(copy->GetNode().Position(), c.expectedPosition));
        EXPECT_TRUE(SameRotation(copy->GetNode().Rotation(), c.expectedRotation));
        // A copy carries the instance id of its template's object as pool id, which ties it to the
        // pool it has to return to.
        EXPECT_EQ(copy->GetComponent<PooledObject>()->PoolId(), tmpl->GetObject().GetInstanceID());
        EXPECT_EQ(UsedCount(&tmpl->GetObject()), 1u);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FXTest, PlayStartsAnimatorParticlesSoundAndCameraTrigger)
{
    FX* tmpl = MakeTemplate("Boom");
    auto* second = engine::Object::Create("Second", nullptr, &tmpl->GetNode())->AddComponent<engine::ParticleSystem>();
    second->playOnAwake = false;
    tmpl->particlesArray = {second, nullptr};  // a missing element is skipped
    auto* animator = tmpl->GetObject().AddComponent<engine::Animator>();
    animator->controller = OneTriggerController("Play");
    tmpl->animator = animator;
    tmpl->soundFx.clip = Clip("hit");
    tmpl->soundFx.group = "SFX";
    tmpl->cameraTrigger = "Shake";

    // The trigger reaches the camera through an FXCamAnimator on the main camera, so this set-up
    // needs the main flag, an animator that knows the trigger, and the component that points to
    // it.
    engine::Object* camObj = scene.CreateObject("MainCamera");
    camObj->AddComponent<engine::Camera>()->isMain = true;
    auto* camAnimator = camObj->AddComponent<engine::Animator>();
    camAnimator->controller = OneTriggerController("Shake");
    camObj->AddComponent<FXCamAnimator>()->animator = camAnimator;

    FX* copy = tmpl->PlayInstance(nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->animator->IsTriggerSet("Play"));
    EXPECT_FALSE(animator->IsTriggerSet("Play"));  // the template is left alone
    EXPECT_TRUE(copy->particles->IsPlaying());
    // No frame has run since PlayInstance, yet the burst at time 0 already counts.
    EXPECT_EQ(copy->particles->ParticleCount(), 5);
    EXPECT_TRUE(copy->particlesArray[0]->IsPlaying());
    // References inside the template must lead to the copy's own parts after copying; otherwise
    // playing a copy would start the template's particle system.
    EXPECT_NE(copy->particlesArray[0].Get(), second);
    EXPECT_TRUE(camAnimator->IsTriggerSet("Shake"));

    SFXInstance* sound = copy->SfxInstance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetNode().Parent(), &copy->GetNode());
    EXPECT_EQ(sound->GetObject().GetName(), "SFX_hit");
    EXPECT_TRUE(sound->audioSource->IsPlaying());
    EXPECT_EQ(sound->audioSource->outputAudioMixerGroup, "SFX");

    // Stops the single system and the ones in the array alike.
    copy->StopParticles();
    EXPECT_FALSE(copy->particles->IsPlaying());
    EXPECT_FALSE(copy->particlesArray[0]->IsPlaying());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FXTest, CameraIsLeftAloneWithoutTriggerOrCameraAnimator)
{
    engine::Object* camObj = scene.CreateObject("MainCamera");
    camObj->AddComponent<engine::Camera>()->isMain = true;
    auto* camAnimator = camObj->AddComponent<engine::Animator>();
    camAnimator->controller = OneTriggerController("Shake");
    auto* cam = camObj->AddComponent<FXCamAnimator>();
    cam->animator = camAnimator;

    // This template has no camera trigger, so the camera's animator must stay untouched although
    // everything needed to reach it is there.
    FX* quiet = MakeTemplate("Quiet");
    ASSERT_NE(quiet->PlayInstance(nullptr, nullptr), nullptr);
    EXPECT_FALSE(camAnimator->IsTriggerSet("Shake"));

    // The animator stays on the camera and only the component leading to it goes. The step lets
    // the destruction finish before the next effect plays.
    engine::Destroy(cam);
    Steps(1);
    FX* loud = MakeTemplate("Loud");
    loud->cameraTrigger = "Shake";
    ASSERT_NE(loud->PlayInstance(nullptr, nullptr), nullptr);
    EXPECT_FALSE(camAnimator->IsTriggerSet("Shake"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FXTest, ReleasingTheCopyEndsItsSound)
{
    FX* tmpl = MakeTemplate("Long");
    tmpl->soundFx.clip = Clip("music");
    FX* copy = tmpl->PlayInstance(nullptr, nullptr);
    // Held as a Ref, so that the checks below can tell a parked sound from a destroyed one.
    engine::Ref<SFXInstance> sound = copy->SfxInstance();
    ASSERT_TRUE(sound);
    // After two frames the sound still plays, so its stop further down is owed to the release and
    // not to the end of the clip.
    Steps(2);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->audioSource->IsPlaying());

    PoolsManager::ReleaseObject(&copy->GetObject());
    Steps(1);
    ASSERT_TRUE(sound);  // parked for the next sound
    EXPECT_FALSE(sound->audioSource->IsPlaying());
    EXPECT_FALSE(sound->GetObject().ActiveSelf());
    // MakeTemplate gave the copy one child. A count of 1 shows that the sound object was moved
    // away and won't sit on the copy when it is used again.
    EXPECT_EQ(copy->GetNode().ChildCount(), 1u);  // only its particle system is left
    EXPECT_EQ(copy->SfxInstance(), nullptr) << "an ended sound is not the effect's any more";
    EXPECT_EQ(FreeCount(&tmpl->GetObject()), 1u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FXTest, TryPlayInstanceSkipsAMissingEffect)
{
    const size_t before = scene.ObjectCount();
    EXPECT_EQ(FX::TryPlayInstance(nullptr, nullptr, nullptr), nullptr);
    // With no effect to play, no object at all is added to the scene.
    EXPECT_EQ(scene.ObjectCount(), before);
    FX* tmpl = MakeTemplate("Some");
    EXPECT_NE(FX::TryPlayInstance(tmpl, nullptr, nullptr), nullptr);
}

// The game's effect templates: each plays its particles and its sound on the SFX
// group, and its copy goes back to its pool by itself, to be reused next time.
TEST_F(FXTest, GameEffectsPlayAndGoBackToTheirPool)
{
    struct Case {
        const char* path;
        const char* soundName;
        const char* cameraTrigger;
    };
    // Only the collapse names a camera trigger. This test sets up no camera, and the empty log at
    // the end shows that such a trigger is dropped quietly.
    const Case cases[] = {
        {"templates/fx/EnemyHit.json", "SFX_hit", ""},
        {"templates/fx/EnemyDeath.json", "SFX_pop", ""},
        {"templates/fx/BuildingHit.json", "SFX_hit", ""},
        {"templates/fx/BuildingCollapse.json", "SFX_crumble", "Shake"},
        {"templates/fx/Win.json", "SFX_win", ""},
    };
    engine::Node* spot = Place("Spot", nullptr, {4, 0, -2}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Object* t = Template(c.path);
        ASSERT_NE(t, nullptr);
        FX* tmpl = t->GetComponent<FX>();
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(tmpl->cameraTrigger, c.cameraTrigger);

        FX* first = nullptr;
        // The second round has to receive the very copy the first one used, which works only if it
        // went back to the pool by itself.
        for (int use = 0; use < 2; ++use) {
            FX* copy = tmpl->PlayInstance(spot, nullptr);
            ASSERT_NE(copy, nullptr);
            if (use == 0) first = copy;
            EXPECT_EQ(copy, first);
            EXPECT_EQ(FreeCount(t), 0u);

            // A template may fill the single particle field, the array, or both, so the systems
            // are gathered from the two before they are checked.
            std::vector<engine::ParticleSystem*> systems;
            if (copy->particles) systems.push_back(copy->particles);
            for (const auto& p : copy->particlesArray) systems.push_back(p);
            EXPECT_FALSE(systems.empty());
            for (engine::ParticleSystem* p : systems) EXPECT_TRUE(p->IsPlaying());

            SFXInstance* sound = copy->SfxInstance();
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->GetObject().GetName(), c.soundName);
            EXPECT_TRUE(sound->audioSource->IsPlaying());
            EXPECT_EQ(sound->audioSource->outputAudioMixerGroup, "SFX");
            // Each play at its own pitch, within the sound's authored variation.
            EXPECT_GT(tmpl->soundFx.pitchVariation, 0.0f);
            EXPECT_NEAR(sound->audioSource->pitch, 1.0f, tmpl->soundFx.pitchVariation);

            // 240 frames of 1/60 s make four seconds.
            Steps(4 * 60);  // longer than any effect lasts
            EXPECT_EQ(FreeCount(t), 1u);
            EXPECT_FALSE(copy->GetObject().ActiveSelf());
            // A returned copy is switched off and moved under the pools container, away from the
            // spot where it played.
            EXPECT_EQ(copy->GetNode().Parent(), pools->poolsContainer.Get());
        }
    }
    EXPECT_TRUE(log.Entries().empty());
}

// The building sets the count of its hit burst on the copy it is given.
TEST_F(FXTest, BuildingHitBurstCountIsSetOnTheCopy)
{
    FX* tmpl = Template("templates/fx/BuildingHit.json")->GetComponent<FX>();
    FX* copy = tmpl->PlayInstance(nullptr, nullptr);
    ASSERT_EQ(copy->particles->bursts.size(), 1u);
    // The count is changed between PlayInstance and the next frame. Finding 37 particles
    // afterwards means that the burst used the value set on the copy.
    copy->particles->bursts[0].count = 37;
    Steps(1);
    EXPECT_EQ(copy->particles->ParticleCount(), 37);
}

// The camera rig's shake: the trigger sent by the collapse reaches the camera's
// animator, which plays the shake and comes back to rest.
TEST_F(FXTest, CollapseShakesTheCamera)
{
    // The animator sits on a node between the rig and the camera. The shake moves that node's
    // local position and the camera with it, while the rig keeps its own place.
    engine::Object* rig = scene.CreateObject("CameraRig");
    engine::Object* shake = scene.CreateObject("Shake", &rig->GetNode());
    scene.CreateObject("MainCamera", &shake->GetNode())->AddComponent<engine::Camera>()->isMain = true;
    std::vector<engine::ContentError> errors;
    auto controller = engine::Assets::Load<engine::AnimatorController>("templates/fx/CameraShake.json", &errors);
    ASSERT_NE(controller, nullptr);
    auto* animator = shake->AddComponent<engine::Animator>();
    animator->controller = {controller, "templates/fx/CameraShake.json"};
    engine::Camera::Main()->GetObject().AddComponent<FXCamAnimator>()->animator = animator;

    Template("templates/fx/BuildingCollapse.json")->GetComponent<FX>()->PlayInstance(nullptr, nullptr);
    // Six frames are 0.1 s, in the middle of the shake, when the node has to be visibly off its
    // rest position.
    Steps(6);
    EXPECT_EQ(animator->CurrentStateName(), "Shake");
    EXPECT_GT(glm::length(shake->GetNode().LocalPosition()), 0.01f);
    Steps(60);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The node must end where it started, or each collapse would leave the camera a little further
    // off.
    EXPECT_TRUE(Near(shake->GetNode().LocalPosition(), {0, 0, 0}));
}

}  // namespace
}  // namespace fx_test
