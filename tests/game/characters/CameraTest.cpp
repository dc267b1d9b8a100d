// The camera rig's follow (snap, lag, settling without overshoot) and the
// see-through checker with physics ray casts in the loop.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Building.h"
#include "game/characters/CamController.h"
#include "game/characters/TransparencyChecker.h"
#include "game/characters/Transparentable.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"

namespace game_test {
namespace {

// The rig is checked in three phases: Setup puts it on the target at once, a moving target leaves
// it behind, and a stopped target lets it close the gap from one side only. The target starts at z
// 4 and gets 60 moves of 0.1, so it stops at z 10.
TEST(CamControllerTest, SnapsOnSetupThenLagsAndSettlesWithoutOvershoot)
{
    // Time is static state shared by the tests of this binary, so it is reset before the first
    // step.
    engine::Time::Reset();
    engine::Application app;
    engine::Scene& scene = app.GetScene();
    engine::Object* target = scene.CreateObject("Player");
    target->GetNode().SetPosition({3, 0, 4});
    auto* rig = scene.CreateObject("Rig")->AddComponent<CamController>();
    rig->Setup(&target->GetNode());
    // No step has run yet, so the jump must come from Setup itself and not from the follow.
    EXPECT_EQ(rig->GetNode().Position(), glm::vec3(3, 0, 4));

    // The player runs along +Z for a second, then stops.
    float lagWhileRunning = 0;
    for (int i = 0; i < 60; ++i) {
        target->GetNode().Translate({0, 0, 0.1f});
        // The target moves before the step, so the lag read below is what remains after the rig
        // has followed in the same frame. It may shrink to zero but never turn negative, which
        // would put the rig ahead.
        app.Step(1.0 / 60);
        lagWhileRunning = target->GetNode().Position().z - rig->GetNode().Position().z;
        EXPECT_GE(lagWhileRunning, 0.0f);
    }
    // Only the lag of the last running frame is compared: 0.5 is five frames of travel at 0.1
    // each, so a rig glued to its target fails here.
    EXPECT_GT(lagWhileRunning, 0.5f);
    const float goal = target->GetNode().Position().z;
    float previous = rig->GetNode().Position().z;
    for (int i = 0; i < 60; ++i) {
        app.Step(1.0 / 60);
        const float z = rig->GetNode().Position().z;
        EXPECT_LE(z, goal + 1e-5f) << "overshoot at frame " << i;
        // Together with the upper bound this makes the approach monotonic: z may only grow towards
        // the goal, within float rounding. Swinging past and coming back would break one bound or
        // the other.
        EXPECT_GE(z, previous - 1e-6f) << "moved back at frame " << i;
        previous = z;
    }
    EXPECT_NEAR(rig->GetNode().Position().z, goal, 0.01f);  // settled about smoothTime × a few after the stop
    // The glm constructor takes w first, so this is the identity: following moves the rig but does
    // not turn it.
    EXPECT_EQ(rig->GetNode().Rotation(), glm::quat(1, 0, 0, 0));
}

TEST(CamControllerTest, SmoothDampGuardsAgainstOvershoot)
{
    glm::vec3 v(50, 0, 0);  // a velocity large enough to jump past the target
    const glm::vec3 out = CamController::SmoothDamp({0, 0, 0}, {1, 0, 0}, v, 0.2f, 0.1f);
    // The result must be exactly the target, not merely near it, and the velocity passed by
    // reference must be cleared. A leftover velocity would carry into the next call and push past
    // the target again.
    EXPECT_EQ(out, glm::vec3(1, 0, 0));
    EXPECT_EQ(v, glm::vec3(0.0f));
}

// The camera at z -10 looks along a line at x 0, y 1 to the player at z 0, and AddWall puts its
// boxes on that line, so z alone decides what stands in between. The checker is idle until a test
// calls Setup on it.
class TransparencyTest : public ::testing::Test {
protected:
    TransparencyTest()
    {
        engine::Time::Reset();
        engine::Scene& scene = app.GetScene();
        auto def = std::make_shared<CoreDef>();
        // This ratio is the alpha the tests expect on faded materials, and the factor by which a
        // line's alpha shrinks.
        def->buildings.transparentRatio = 0.3f;
        def->levels.resize(1);
        root = scene.CreateObject("Game");
        root->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "test");
        camera = scene.CreateObject("Camera", &root->GetNode())->AddComponent<engine::Camera>();
        camera->GetNode().SetPosition({0, 1, -10});
        player = scene.CreateObject("Player", &root->GetNode())->AddComponent<CamController>();  // any component
        player->GetNode().SetPosition({0, 1, 0});
        checker = scene.CreateObject("Checker", &root->GetNode())->AddComponent<TransparencyChecker>();
        seeThrough = std::make_shared<engine::MaterialAsset>();
        seeThrough->shader = "Transparent";
        seeThrough->colors["_Color"] = {1, 1, 1, 1};
    }
    /// A building-like box at z with a Transparentable on the collider's object, or
    /// with the collider on a child that has none.
    Transparentable* AddWall(float z, bool colliderOnChild = false)
    {
        engine::Object* o = app.GetScene().CreateObject("Wall", &root->GetNode());
        // The object stays inactive until its mesh, collider and material base are all set, and is
        // then switched on as a whole. TransparentMat can be read right after that, without a
        // step.
        o->SetActive(false);
        o->GetNode().SetPosition({0, 1, z});
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<engine::Material>("Lit"));
        engine::Object* holder = o;
        // The Transparentable still goes on the parent, so a ray meets a collider whose own object
        // has none.
        if (colliderOnChild) holder = app.GetScene().CreateObject("Part", &o->GetNode());
        holder->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
        auto* t = o->AddComponent<Transparentable>();
        t->transparentMatBase = engine::AssetRef<engine::MaterialAsset>(seeThrough, "test");
        o->SetActive(true);
        return t;
    }
    // Declared first and so destroyed last. The raw pointers below point into its scene and are
    // not deleted by the fixture.
    engine::Application app;
    engine::Object* root = nullptr;
    engine::Camera* camera = nullptr;
    CamController* player = nullptr;
    TransparencyChecker* checker = nullptr;
    std::shared_ptr<engine::MaterialAsset> seeThrough;
};

TEST_F(TransparencyTest, WhatStandsInTheWayTurnsSeeThroughAndBack)
{
    Transparentable* between = AddWall(-5);
    Transparentable* behind = AddWall(5);
    Transparentable* childCollider = AddWall(-3, true);
    app.Step(1.0 / 60);
    EXPECT_TRUE(checker->CurrentTransparent().empty()) << "no player or camera yet";

    checker->Setup(player, camera);
    app.Step(1.0 / 60);
    // Only the wall at z -5 counts: z 5 lies beyond the player, and the one at z -3 is in the way
    // but its collider's object has no Transparentable. The checker does not search the parents.
    ASSERT_EQ(checker->CurrentTransparent().size(), 1u);
    EXPECT_TRUE(between->IsTransparent());
    EXPECT_FALSE(behind->IsTransparent());
    EXPECT_FALSE(childCollider->IsTransparent());
    EXPECT_NEAR(between->TransparentMat()->GetColor("_Color").a, 0.3f, 1e-6f);
    auto* renderer = between->GetObject().GetComponent<engine::MeshRenderer>();
    const engine::Material* shown = renderer->SharedMaterial();
    EXPECT_EQ(shown->shader, "Transparent");
    EXPECT_NEAR(shown->GetColor("_Color").a, 0.3f, 1e-6f);

    // The wall at z -5 is now farther from the camera than the player, so it must leave the list
    // and get its default material back.
    player->GetNode().SetPosition({0, 1, -8});  // now nothing is in the way
    app.Step(1.0 / 60);
    EXPECT_TRUE(checker->CurrentTransparent().empty());
    EXPECT_FALSE(between->IsTransparent());
    EXPECT_EQ(renderer->SharedMaterials()[0], between->DefaultMat());
}

TEST_F(TransparencyTest, EveryKindOfRendererFadesAndComesBackAsItWas)
{
    // A house: a body and a roof of their own colours, a second slot on the body,
    // a renderer without material, a line and a particle system below it.
    engine::Object* house = app.GetScene().CreateObject("House", &root->GetNode());
    house->SetActive(false);
    auto part = [&](const char* name) {
        engine::Object* o = app.GetScene().CreateObject(name, &house->GetNode());
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
        return o->AddComponent<engine::MeshRenderer>();
    };
    auto colour = [](glm::vec4 c) {
        auto m = std::make_shared<engine::Material>("Lit");
        m->SetColor(c);
        return m;
    };
    auto red = colour({0.9f, 0.2f, 0.1f, 1}), dark = colour({0.2f, 0.2f, 0.3f, 1}), blue = colour({0, 0, 1, 1});
    engine::MeshRenderer* body = part("Body");
    body->sharedMaterials = {red, blue};
    engine::MeshRenderer* roof = part("Roof");
    roof->SetSharedMaterial(dark);
    engine::MeshRenderer* plain = part("Plain");
    auto* line = house->AddComponent<engine::LineRenderer>();
    line->color = {1, 0, 1, 0.8f};
    auto sparkMat = std::make_shared<engine::Material>("Particles");
    sparkMat->SetColor({1, 1, 0, 1});
    auto* sparks = app.GetScene().CreateObject("Sparks", &house->GetNode())->AddComponent<engine::ParticleSystem>();
    sparks->sharedMaterial = sparkMat;
    auto* t = house->AddComponent<Transparentable>();
    t->transparentMatBase = engine::AssetRef<engine::MaterialAsset>(seeThrough, "test");
    house->SetActive(true);
    // Body, roof, plain, line and sparks: a renderer counts once, however many material slots it
    // has.
    ASSERT_EQ(t->RendererCount(), 5u);

    t->SetTransparent(true);
    // A second fade would take the line's alpha from 0.24 to 0.072, or record the faded look as
    // the one to restore.
    t->SetTransparent(true);  // twice changes nothing
    struct Slot {
        engine::MeshRenderer* renderer;
        size_t slot;
        glm::vec3 rgb;
    };
    // The plain renderer has no colour of its own to keep, so it shows the white of the
    // see-through base.
    for (const Slot& s : {Slot{body, 0, {0.9f, 0.2f, 0.1f}}, Slot{body, 1, {0, 0, 1}},
                          Slot{roof, 0, {0.2f, 0.2f, 0.3f}}, Slot{plain, 0, {1, 1, 1}}}) {
        SCOPED_TRACE(s.renderer->GetObject().GetName() + " slot " + std::to_string(s.slot));
        const engine::Material* m = s.renderer->SharedMaterialFor(s.slot);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->shader, "Transparent");
        EXPECT_GE(m->renderQueue, 3000);
        EXPECT_EQ(glm::vec3(m->Color()), s.rgb) << "keeps its own colour";
        EXPECT_NEAR(m->Color().a, 0.3f, 1e-6f);
    }
    // A line's colour sits on the renderer itself, so it is faded in place by multiplying: 0.8
    // times 0.3 gives 0.24.
    EXPECT_EQ(line->color, glm::vec4(1, 0, 1, 0.8f * 0.3f));
    ASSERT_NE(sparks->SharedMaterial(), sparkMat.get());
    EXPECT_EQ(sparks->SharedMaterial()->Color(), glm::vec4(1, 1, 0, 0.3f));
    EXPECT_EQ(sparkMat->Color(), glm::vec4(1, 1, 0, 1)) << "the shared material is not edited";

    t->SetTransparent(false);
    // Shared pointers compare by address, so the very same materials must return in the same
    // slots, not equal copies.
    EXPECT_EQ(body->sharedMaterials, (std::vector<std::shared_ptr<engine::Material>>{red, blue}));
    EXPECT_EQ(roof->sharedMaterials, std::vector<std::shared_ptr<engine::Material>>{dark}) << "its own, not the body's";
    EXPECT_TRUE(plain->sharedMaterials.empty()) << "back to the renderer's default";
    EXPECT_EQ(line->color, glm::vec4(1, 0, 1, 0.8f));
    EXPECT_EQ(sparks->sharedMaterial, sparkMat);

    // What something else changed while it was see-through is kept.
    t->SetTransparent(true);
    auto ambiance = colour({0, 1, 0, 1});
    roof->sharedMaterials[0] = ambiance;
    line->color = {0, 1, 1, 1};
    t->SetTransparent(false);
    // Restoring is decided per renderer: the roof and line no longer show what the fade put there
    // and are left alone, while the untouched body gets red back in the same call.
    EXPECT_EQ(roof->sharedMaterials[0], ambiance);
    EXPECT_EQ(line->color, glm::vec4(0, 1, 1, 1));
    EXPECT_EQ(body->sharedMaterials[0], red);
}

TEST_F(TransparencyTest, ADestroyedListedObjectIsSkipped)
{
    Transparentable* between = AddWall(-5);
    checker->Setup(player, camera);
    app.Step(1.0 / 60);
    ASSERT_EQ(checker->CurrentTransparent().size(), 1u);
    // The wall is destroyed while the checker still lists it, so the next passes must drop the
    // entry without turning the wall back. The pointer must not be used after this.
    engine::Destroy(&between->GetObject());
    app.Step(1.0 / 60);
    app.Step(1.0 / 60);
    EXPECT_TRUE(checker->CurrentTransparent().empty());
}

TEST_F(TransparencyTest, AMaterialWithoutColourStaysAsAuthored)
{
    // The base is edited before AddWall because the wall's see-through material is made from it on
    // activation.
    seeThrough->colors.clear();
    seeThrough->floats["_Glossiness"] = 0.5f;
    Transparentable* t = AddWall(-5);
    // The ratio is not written as a colour into a material whose base defines none.
    EXPECT_FALSE(t->TransparentMat()->HasProperty("_Color"));
}

}  // namespace
}  // namespace game_test
