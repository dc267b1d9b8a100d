// The renderer on the null device: batching by material, mesh and sub-mesh, the
// drawing order, blob shadows, what is left out, lines, particles and the frame
// setup.
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine_test {

/// Moves its object to `to` when told that its renderer may come into view.
class MoveWhenSeen : public engine::Component, public engine::VisibilityListener {
public:
    ENGINE_COMPONENT(MoveWhenSeen)
    glm::vec3 to{0.0f};
    // Counted rather than flagged, so that a test can tell one call from a repeated one.
    int calls = 0;
    // Runs inside Renderer::Render, before the renderer it belongs to is tested against the view,
    // so the new position already counts for the frame in progress.
    void OnBecameVisible(engine::MeshRenderer&) override
    {
        ++calls;
        GetNode().SetPosition(to);
    }
};
ENGINE_REGISTER_COMPONENT(MoveWhenSeen)

namespace {

using engine::NullDevice;
using engine::PrimitiveType;
using Kind = engine::NullDevice::CallKind;

// Gives each test a scene with one camera and a renderer whose device records calls instead of
// drawing. Tests place objects, run a frame with Render or Step, and then read the recorded calls
// and statistics.
class RendererTest : public ::testing::Test {
protected:
    RendererTest()
    {
        // Time and render settings are global, so they go back to their defaults before anything
        // is attached to the scene.
        engine::Time::Reset();
        engine::RenderSettings::Reset();
        renderer = engine::Renderer::Attach(app.GetScene());
        // The cast is unchecked: it holds only as long as Attach, when given just a scene, sets up
        // a NullDevice.
        device = static_cast<NullDevice*>(&renderer->Device());
        camera = app.GetScene().CreateObject("Camera")->AddComponent<engine::Camera>();
        // With the camera looking along +Z from here, an object at z is z + 10 away, so z = 5
        // means 15.
        camera->GetNode().SetPosition({0, 0, -10});
    }
    // Keeps fog and skybox set by one test from reaching the next. It runs before the members are
    // destroyed.
    ~RendererTest() override { engine::RenderSettings::Reset(); }

    // The object belongs to the scene; the returned pointer is only a handle to its renderer. The
    // material may be null, and shadows are off unless asked for, so that tests counting batches
    // need not allow for a shadow batch.
    engine::MeshRenderer* Add(PrimitiveType type, std::shared_ptr<engine::Material> material, const glm::vec3& at,
                              bool shadows = false)
    {
        engine::Object* o = app.GetScene().CreateObject("Thing");
        o->GetNode().SetPosition(at);
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(type);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        r->castShadows = shadows;
        return r;
    }
    // Returns copies, so a result stays usable after the next frame. The device holds the calls of
    // the last frame only, which is why counts do not add up over several Render calls.
    std::vector<NullDevice::Call> CallsOf(Kind kind) const
    {
        std::vector<NullDevice::Call> out;
        for (const auto& c : device->Calls())
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    // Declared before the renderer, so it is destroyed after it and the scene outlives the
    // renderer attached to it.
    engine::Application app;
    std::unique_ptr<engine::Renderer> renderer;
    // Not owned: the device lives in the renderer, and the camera below in the scene.
    NullDevice* device = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(RendererTest, ThreeHundredObjectsInTwentyPairsTakeTwentyDrawCallsAndOneForShadows)
{
    camera->GetNode().SetPosition({8, 0, -60});  // far enough back to see all 300
    const PrimitiveType meshes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Cone};
    std::vector<std::shared_ptr<engine::Material>> materials;
    // Four separate objects with equal contents: batching goes by the identity of a material, so
    // they must not merge.
    for (int i = 0; i < 4; ++i) materials.push_back(std::make_shared<engine::Material>("Lit"));
    std::int64_t triangles = 0;
    for (int i = 0; i < 300; ++i) {
        // The mesh changes with each step and the material every five, so the pairs repeat after
        // 20: i = 7 and i = 27 both get mesh 2 and material 1. That leaves 300 / 20 = 15 objects
        // for each pair. The positions fill a grid 17 wide.
        auto* r = Add(meshes[i % 5], materials[(i / 5) % 4], {float(i % 17), 0, float(i / 17)}, true);
        triangles += static_cast<std::int64_t>(r->GetComponent<engine::MeshFilter>()->GetMesh()->TriangleCount());
    }
    app.Step(1.0 / 60);  // the Render pass draws

    auto batches = CallsOf(Kind::Batch);
    ASSERT_EQ(batches.size(), 21u);
    EXPECT_EQ(device->LastFrameStats().drawCalls, 21);
    // Each object counts twice, once as a mesh and once as a shadow disc: 300 + 300.
    EXPECT_EQ(device->LastFrameStats().instances, 600);
    // Triangles are counted per instance, so the shadow mesh weighs in 300 times although it is
    // drawn with one call.
    EXPECT_EQ(device->LastFrameStats().triangles,
              triangles + 300 * static_cast<std::int64_t>(renderer->ShadowMesh().TriangleCount()));
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(batches[i].count, 15u);
    EXPECT_EQ(batches[20].meshId, renderer->ShadowMesh().Id());
    EXPECT_EQ(batches[20].materialId, renderer->ShadowMaterial().Id());
    EXPECT_EQ(batches[20].count, 300u);
    // Compares addresses: the renderer passes on the device's own statistics and keeps no copy
    // that could go stale.
    EXPECT_EQ(&renderer->LastFrameStats(), &device->LastFrameStats());

    // The next frame draws the same.
    app.Step(1.0 / 60);
    EXPECT_EQ(device->LastFrameStats().drawCalls, 21);
    EXPECT_EQ(device->FrameCount(), 2);
}

TEST_F(RendererTest, OpaqueComesFirstThenShadowsThenTransparentFarthestFirst)
{
    auto glassA = std::make_shared<engine::Material>("Transparent");
    glassA->renderQueue = 3000;
    // A copy has its own id, so it cannot join a batch of glassA. Lying between the two glassA
    // boxes in distance, it forces them into separate batches; back-to-front order wins over fewer
    // draw calls.
    auto glassB = std::make_shared<engine::Material>(*glassA);
    auto solid = std::make_shared<engine::Material>("Lit");
    Add(PrimitiveType::Box, glassA, {0, 0, 5});   // 15 m away
    Add(PrimitiveType::Box, glassB, {0, 0, 20});  // 30 m
    Add(PrimitiveType::Box, glassA, {0, 0, 30});  // 40 m
    // Added last but drawn first, so the order checked below cannot come from the order of
    // creation.
    Add(PrimitiveType::Box, solid, {0, 0, 0}, true);
    renderer->Render();

    auto batches = CallsOf(Kind::Batch);
    // One solid batch, one for its shadow and three for the glass boxes.
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].materialId, solid->Id());
    EXPECT_EQ(batches[1].materialId, renderer->ShadowMaterial().Id());
    EXPECT_EQ(batches[2].firstPosition, glm::vec3(0, 0, 30));
    EXPECT_EQ(batches[3].firstPosition, glm::vec3(0, 0, 20));
    EXPECT_EQ(batches[4].firstPosition, glm::vec3(0, 0, 5));

    // Neighbours in distance that share everything draw together.
    Add(PrimitiveType::Box, glassA, {0, 0, 31});
    renderer->Render();
    batches = CallsOf(Kind::Batch);
    // The new box at 41 m joins the one at 40 m, so there is one more instance but no more
    // batches.
    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[2].count, 2u);
}

TEST_F(RendererTest, InactiveDisabledAndMeshlessRenderersAreLeftOut)
{
    auto m = std::make_shared<engine::Material>();
    // Each object here is left out for a different reason: inactive object, disabled component, no
    // filter, or a filter without a mesh. All but the last share one material, so one wrongly
    // drawn would show up in the instance count.
    auto* hidden = Add(PrimitiveType::Box, m, {});
    auto* off = Add(PrimitiveType::Box, m, {});
    auto* drawn = Add(PrimitiveType::Box, m, {});
    engine::Object* bare = app.GetScene().CreateObject("NoFilter");
    bare->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    engine::Object* empty = app.GetScene().CreateObject("EmptyFilter");
    empty->AddComponent<engine::MeshFilter>();
    empty->AddComponent<engine::MeshRenderer>();
    engine::Object* parent = app.GetScene().CreateObject("Parent");
    // Puts the one drawn box under a parent, so that switching the parent off can be seen to reach
    // its children.
    drawn->GetNode().SetParent(&parent->GetNode());

    hidden->GetObject().SetActive(false);
    off->SetEnabled(false);
    renderer->Render();
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].count, 1u);

    parent->SetActive(false);
    renderer->Render();
    // The box itself is still active and enabled; its inactive parent alone takes it out.
    EXPECT_EQ(device->LastFrameStats().drawCalls, 0);

    parent->SetActive(true);
    off->SetEnabled(true);
    engine::Destroy(&hidden->GetObject());
    // Step finishes the destruction before drawing is checked, leaving the box under the parent
    // and the one enabled again: two instances.
    app.Step(1.0 / 60);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].count, 2u);
}

TEST_F(RendererTest, ARendererWithoutMaterialDrawsTheDefaultOneSlotBySlot)
{
    auto* r = Add(PrimitiveType::Box, nullptr, {});
    // Leaves no slot at all, not even a null one, which must still draw the mesh with the default
    // material.
    r->sharedMaterials.clear();
    renderer->Render();
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].materialId, renderer->DefaultMaterial().Id());

    // Two sub-meshes and one material: the material serves both slots.
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshPrimitives::Box());
    // Splits the 36 indices of the box into two ranges, each given as start and count, of six
    // triangles apiece.
    mesh->subMeshes = {{0, 18}, {18, 18}};
    r->GetComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto m = std::make_shared<engine::Material>();
    r->SetSharedMaterial(m);
    renderer->Render();
    auto batches = CallsOf(Kind::Batch);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].subMesh, 0);
    EXPECT_EQ(batches[1].subMesh, 1);
    EXPECT_EQ(batches[1].materialId, m->Id());
    // 6 + 6: each batch draws its own range, not the whole mesh twice.
    EXPECT_EQ(device->LastFrameStats().triangles, 12);
}

TEST_F(RendererTest, ARendererWithAColorAddIsBatchedApartWithItsColourOnTheDevice)
{
    auto m = std::make_shared<engine::Material>("Lit");
    std::vector<engine::MeshRenderer*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(Add(PrimitiveType::Box, m, {float(i), 0, 0}));
    const glm::vec4 flash(0.5f, 0.4f, 0.2f, 0);
    // Every other box gets the colour, so the batches have to be gathered across the order of
    // creation.
    boxes[1]->colorAdd = flash;
    boxes[3]->colorAdd = flash;
    renderer->Render();
    auto batches = CallsOf(Kind::Batch);
    ASSERT_EQ(batches.size(), 2u) << "the two flashing boxes share a batch of their own";
    int flashing = 0;
    // The order of the two batches is left open, so the flashing one is counted instead of
    // indexed. With each batch either flash or zero, a count of one means there is one of each.
    for (const auto& b : batches) {
        EXPECT_EQ(b.count, 2u);
        EXPECT_EQ(b.materialId, m->Id()) << "no material copy";
        flashing += b.colorAdd == flash ? 1 : 0;
        EXPECT_TRUE(b.colorAdd == flash || b.colorAdd == glm::vec4(0.0f));
    }
    EXPECT_EQ(flashing, 1);

    // The colour is part of what separates batches, so taking it away brings all four boxes back
    // into one.
    boxes[1]->colorAdd = boxes[3]->colorAdd = glm::vec4(0.0f);
    renderer->Render();
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].colorAdd, glm::vec4(0.0f));
}

TEST_F(RendererTest, ABlobShadowLiesUnderTheLowestPointScaledToTheBounds)
{
    auto m = std::make_shared<engine::Material>();
    auto* r = Add(PrimitiveType::Capsule, m, {3, 4, 5}, true);  // 1 × 2 × 1, bottom at y = 3
    // Widens the capsule along x only. Its height stays 2, so its lowest point is still 4 - 1 = 3.
    r->GetNode().SetLocalScale({2, 1, 1});
    renderer->Render();
    auto batches = CallsOf(Kind::Batch);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_NEAR(batches[1].firstPosition.x, 3.0f, 1e-5f);
    // The disc sits 0.02 above the lowest point.
    EXPECT_NEAR(batches[1].firstPosition.y, 3.02f, 1e-5f);
    EXPECT_NEAR(batches[1].firstPosition.z, 5.0f, 1e-5f);

    // The switch on the renderer wins over castShadows, which is still true on the capsule.
    renderer->shadowsEnabled = false;
    renderer->Render();
    EXPECT_EQ(CallsOf(Kind::Batch).size(), 1u);
}

TEST_F(RendererTest, LinesAndParticlesFollowTheMeshes)
{
    Add(PrimitiveType::Box, std::make_shared<engine::Material>(), {});
    engine::Object* o = app.GetScene().CreateObject("Tether");
    o->GetNode().SetPosition({0, 1, 0});
    auto* line = o->AddComponent<engine::LineRenderer>();
    // Points are now relative to the node at y = 1, so the first point (0, 0, 0) has to reach the
    // device as (0, 1, 0).
    line->useWorldSpace = false;
    line->SetPositions({0, 0, 0}, {0, 0, 2});
    auto* ps = app.GetScene().CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
    // Stopped first, so that the seven particles asked for are the only ones; Emit works on a
    // stopped system.
    ps->Stop();
    ps->Emit(7);
    renderer->Render();

    const auto& calls = device->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::Batch);
    EXPECT_EQ(calls[1].kind, Kind::Lines);
    // Lines are counted in end points, two for each segment, while particles are counted one by
    // one.
    EXPECT_EQ(calls[1].count, 2u);
    EXPECT_EQ(calls[1].firstPosition, glm::vec3(0, 1, 0));
    EXPECT_EQ(calls[1].materialId, renderer->DefaultLineMaterial().Id());
    EXPECT_EQ(calls[2].kind, Kind::Particles);
    EXPECT_EQ(calls[2].count, 7u);

    // Index 2 is one past the two points set above, so the call makes the line longer instead of
    // being refused. Two segments give 2 × 2 = 4 end points, the shared middle point counting
    // twice.
    line->SetPosition(2, {1, 1, 1});  // three points: two segments
    renderer->Render();
    EXPECT_EQ(device->Calls()[1].count, 4u);
}

TEST_F(RendererTest, TheFrameSetupCarriesCameraLightFogAndSky)
{
    engine::Object* sun = app.GetScene().CreateObject("Sun");
    // From the origin this points the light straight down. The check below allows for the rounding
    // of going through a rotation.
    sun->GetNode().LookAt({0, -1, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    engine::RenderSettings::fogEnabled = true;
    engine::RenderSettings::fogStart = 5;
    engine::RenderSettings::fogEnd = 50;
    engine::RenderSettings::skybox = std::make_shared<engine::Material>("Sky");
    camera->backgroundColor = {0, 0, 0, 1};
    renderer->Render();

    // A reference into the device, so it shows the frame just rendered and should be read before
    // another one.
    const engine::FrameSetup& s = device->LastSetup();
    EXPECT_EQ(s.view, camera->ViewMatrix());
    EXPECT_EQ(s.projection, camera->ProjectionMatrix());
    EXPECT_EQ(s.cameraPosition, glm::vec3(0, 0, -10));
    // Nothing here sets a size, so this is the default an application has without a window.
    EXPECT_EQ(s.viewport, glm::ivec4(0, 0, 540, 960));
    EXPECT_EQ(s.clearColor, glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(glm::length(s.lightDirection - glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    // Colour times intensity, with alpha dropped: (1, 0.5, 0.25) × 2.
    EXPECT_EQ(s.lightColor, glm::vec3(2, 1, 0.5f));
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogStart, 5.0f);
    EXPECT_EQ(s.fogEnd, 50.0f);
    // The setup carries a plain pointer, valid only while the global settings hold on to the
    // material.
    EXPECT_EQ(s.sky, engine::RenderSettings::skybox.get());
}

TEST_F(RendererTest, WithoutACameraTheFrameIsOnlyClearedAndADetachedRendererDrawsNothing)
{
    Add(PrimitiveType::Box, std::make_shared<engine::Material>(), {});
    camera->SetEnabled(false);
    app.Step(1.0 / 60);
    // A frame is still begun and counted without a camera, so the picture is cleared rather than
    // left as it was; only the draw calls are missing.
    EXPECT_EQ(device->FrameCount(), 1);
    EXPECT_EQ(device->LastFrameStats().drawCalls, 0);

    EXPECT_EQ(engine::Renderer::Of(&app.GetScene()), renderer.get());
    // Detaching removes the renderer from the scene but does not destroy it, so its device can
    // still be asked. The frame count staying at 1 shows that the next Step no longer reaches it.
    renderer->Detach();
    EXPECT_EQ(engine::Renderer::Of(&app.GetScene()), nullptr);
    app.Step(1.0 / 60);
    EXPECT_EQ(device->FrameCount(), 1);
}

TEST_F(RendererTest, WhatLiesOutsideTheViewIsLeftOutAndABlobShadowIsCulledByItsOwnBox)
{
    // The camera at z = -10 looks along +Z, 60 degrees high at 540 x 960: at z = 10.5
    // the view reaches x = 3.41, at z = 10.6 x = 3.44.
    auto seen = std::make_shared<engine::Material>();
    auto beside = std::make_shared<engine::Material>();
    auto* inView = Add(PrimitiveType::Box, seen, {0, 0, 0}, true);
    auto* behind = Add(PrimitiveType::Box, beside, {0, 0, -20}, true);
    auto* farAway = Add(PrimitiveType::Box, beside, {0, 0, 2000}, true);
    // A box from x = 3.5 (out of view) whose disc, 1.2 times as wide, reaches x = 3.4.
    auto* edge = Add(PrimitiveType::Box, beside, {4, 0, 0}, true);
    auto* big = Add(PrimitiveType::Box, seen, {30, 0, 0});  // wide enough to reach in
    // Stretches the box over x = 0 to 60. Its centre is far outside the view, so a test of the
    // centre alone would wrongly drop it.
    big->GetNode().SetLocalScale({60, 1, 1});
    app.Step(1.0 / 60);

    auto batches = CallsOf(Kind::Batch);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].materialId, seen->Id());
    EXPECT_EQ(batches[0].count, 2u);
    EXPECT_EQ(batches[1].meshId, renderer->ShadowMesh().Id());
    EXPECT_EQ(batches[1].count, 2u);  // under the box in view, and the edge's disc
    EXPECT_TRUE(inView->IsVisible());
    EXPECT_TRUE(edge->IsVisible());  // its shadow shows
    EXPECT_TRUE(big->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_FALSE(farAway->IsVisible());

    // Turned round, the camera sees the one behind.
    camera->GetNode().SetEulerAngles({0, 180, 0});
    app.Step(1.0 / 60);
    batches = CallsOf(Kind::Batch);
    // Guards the indexing below.
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches[0].materialId, beside->Id());
    EXPECT_EQ(batches[0].count, 1u);
    EXPECT_TRUE(behind->IsVisible());
    EXPECT_FALSE(inView->IsVisible());
}

TEST_F(RendererTest, AListenerIsToldOnceBeforeItsRendererIsLookedAtAndMayMoveItIntoView)
{
    auto m = std::make_shared<engine::Material>();
    // The listener is told within a margin around the view, not just inside it. This box is 2 m
    // behind the camera and inside that margin; the one at z = -40 is 30 m behind and outside it.
    auto* r = Add(PrimitiveType::Box, m, {0, 0, -12});  // just behind the camera
    auto* mover = r->GetObject().AddComponent<MoveWhenSeen>();
    mover->to = {0, 0, 0};
    auto* far = Add(PrimitiveType::Box, m, {0, 0, -40});  // beyond the margin
    auto* waiting = far->GetObject().AddComponent<MoveWhenSeen>();
    r->NotifyWhenVisible(mover, mover);
    far->NotifyWhenVisible(waiting, waiting);

    renderer->Render();
    EXPECT_EQ(mover->calls, 1);
    EXPECT_EQ(waiting->calls, 0);
    // The move happens in the middle of the frame, yet the box is drawn in that same frame and at
    // its new place: listeners are called before culling and before positions are gathered.
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].firstPosition, glm::vec3(0.0f));  // drawn where it was moved
    renderer->Render();
    EXPECT_EQ(mover->calls, 1);  // once

    // A listener that went is not called; a cancelled wait neither.
    far->GetNode().SetPosition({0, 0, 0});
    // No Step follows before the render, so the listener is only marked as destroyed at that point
    // and must already be passed over.
    engine::Destroy(waiting);
    // Being told uses up the request, so it is made anew here in order to have something to
    // cancel.
    r->NotifyWhenVisible(mover, mover);
    r->CancelNotify(mover);
    renderer->Render();
    EXPECT_EQ(mover->calls, 1);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].count, 2u);
}

TEST_F(RendererTest, TheMeshFilterIsFoundAgainWhenTheComponentsChange)
{
    auto m = std::make_shared<engine::Material>();
    engine::Object* o = app.GetScene().CreateObject("Late");
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(m);
    // A frame is drawn without a filter first, so the renderer has already looked for one and
    // found none; that answer must not stick once a filter is added.
    renderer->Render();
    EXPECT_EQ(device->LastFrameStats().drawCalls, 0);
    EXPECT_EQ(r->Filter(), nullptr);

    auto* filter = o->AddComponent<engine::MeshFilter>();
    filter->SetPrimitive(PrimitiveType::Sphere);
    renderer->Render();
    EXPECT_EQ(r->Filter(), filter);
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].meshId, filter->GetMesh()->Id());

    engine::Destroy(filter);  // gone from the call on, though removed at the end of the frame
    renderer->Render();
    EXPECT_EQ(device->LastFrameStats().drawCalls, 0);
    // Completes the removal before a second filter is added, so the renderer has to find a new
    // component in place of the one it knew.
    app.Step(1.0 / 60);
    auto* box = o->AddComponent<engine::MeshFilter>();
    box->SetPrimitive(PrimitiveType::Box);
    renderer->Render();
    ASSERT_EQ(CallsOf(Kind::Batch).size(), 1u);
    EXPECT_EQ(CallsOf(Kind::Batch)[0].meshId, box->GetMesh()->Id());
}

TEST_F(RendererTest, ARenderGroupCullsItsRenderersTogetherAndTheyFollowItsEnablingAndMoves)
{
    auto m = std::make_shared<engine::Material>();
    engine::Scene& scene = app.GetScene();
    engine::Object* root = scene.CreateObject("Character");
    auto* group = root->AddComponent<engine::RenderGroup>();
    auto* torso = Add(PrimitiveType::Box, m, {0, 1, 0});
    auto* arm = Add(PrimitiveType::Box, m, {0.5f, 1, 0});
    torso->GetNode().SetParent(&root->GetNode());
    arm->GetNode().SetParent(&root->GetNode());
    // Each call renders a whole frame. Instances are counted because both boxes share mesh and
    // material and so make one draw call, which could not tell one box from two.
    auto drawn = [&] {
        renderer->Render();
        return device->LastFrameStats().instances;
    };
    EXPECT_EQ(group->Members().size(), 2u);  // moved under it while live
    EXPECT_EQ(drawn(), 2);
    EXPECT_TRUE(arm->IsVisible());

    // Behind the camera the whole group is skipped and reads as not visible.
    root->GetNode().SetPosition({0, 0, -30});
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(torso->IsVisible());
    EXPECT_FALSE(arm->IsVisible());

    // A limb moved out from under the group is culled on its own again.
    arm->GetNode().SetParent(nullptr);
    arm->GetNode().SetPosition({0, 0, 0});
    EXPECT_EQ(group->Members().size(), 1u);
    EXPECT_EQ(drawn(), 1);
    EXPECT_TRUE(arm->IsVisible());
    // Membership follows the change of parent at once, with no Step in between.
    arm->GetNode().SetParent(&root->GetNode());  // and back: skipped with the group
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(arm->IsVisible());

    // A sphere that misses its renderers hides them while enabled; disabled, the
    // group lets them go back to being culled one by one.
    root->GetNode().SetPosition({0, 0, 0});
    // The sphere now lies far behind the camera while the boxes are in view, so the result shows
    // which of the two decides.
    group->center = {0, 0, -100};
    group->radius = 0.5f;
    EXPECT_EQ(drawn(), 0);
    group->SetEnabled(false);
    // A disabled group gives up its members, and enabling it again has to collect them from the
    // objects below it.
    EXPECT_TRUE(group->Members().empty());
    EXPECT_EQ(drawn(), 2);
    group->SetEnabled(true);  // takes them back
    EXPECT_EQ(group->Members().size(), 2u);
    EXPECT_EQ(drawn(), 0);
    for (float radius :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        group->radius = radius;  // no usable sphere: culls nothing
        EXPECT_EQ(drawn(), 2) << radius;
    }

    // Nested groups: a renderer belongs to the nearest one; a destroyed one leaves.
    engine::Object* hand = scene.CreateObject("Hand", &arm->GetNode());
    // Adding a group in the middle of the tree takes the arm away from the outer group, which
    // keeps only the torso.
    auto* inner = arm->GetObject().AddComponent<engine::RenderGroup>();
    EXPECT_EQ(inner->Members().size(), 1u);  // the arm itself
    EXPECT_EQ(group->Members().size(), 1u);
    auto* finger = Add(PrimitiveType::Box, m, {0, 0, 0});
    // The hand has no group of its own, so the search for the nearest one goes on up to the arm.
    finger->GetNode().SetParent(&hand->GetNode());
    EXPECT_EQ(inner->Members().size(), 2u);
    engine::Destroy(&finger->GetObject());
    // Members leave when the destruction is carried out in the frame, so the list is read after a
    // Step.
    app.Step(1.0 / 60);
    EXPECT_EQ(inner->Members().size(), 1u);
    // Takes everything below the root with it, both groups included. After the Step the pointers
    // to them are dangling, so only the renderer is asked.
    engine::Destroy(root);
    app.Step(1.0 / 60);
    EXPECT_EQ(drawn(), 0);
}

}  // namespace
}  // namespace engine_test
