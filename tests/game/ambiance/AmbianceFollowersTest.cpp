// The components that follow CurrentAmbiance: the decoration spawner and the
// particle colour.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AmbianceFixture.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/ambiance/AmbianceTemplateSpawner.h"
#include "game/ambiance/AmbiantParticleColor.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

namespace ambiance_test {
namespace {

using Ambiance::AmbianceTemplateSpawner;
using Ambiance::AmbiantParticleColor;
using Ambiance::SpecialTemplateDef;

class AmbianceFollowersTest : public AmbianceTest {
protected:
    AmbianceFollowersTest()
    {
        tree = MakeTemplate("Tree");
        rock = MakeTemplate("Rock");
        // Forest and Grove show the same tree at different offsets, Quarry a rock,
        // Plain no decoration; Forest's fire variant a rock.
        auto forest = AddAmbiance("Forest", Rgb(0, 0.5f, 0), Rgb(0, 0.5f, 0));
        forest->specialColors = {{"leaves", Rgb(0.1f, 0.8f, 0.1f), glm::vec4(0), Rgb(0, 0, 0), {}}};
        forest->specialTemplates = {
            {"other", rock, glm::vec3(0), glm::vec3(0)},
            {"props", tree, glm::vec3(-2, 0, 1), glm::vec3(2, 1, 5)},
        };
        auto grove = AddAmbiance("Grove", Rgb(0, 0.6f, 0), Rgb(0, 0.6f, 0));
        grove->specialColors = {{"leaves", Rgb(0.9f, 0.5f, 0.1f), glm::vec4(0), Rgb(0, 0, 0), {}}};
        grove->specialTemplates = {{"props", tree, glm::vec3(10, 10, 10), glm::vec3(20, 20, 20)}};
        AddAmbiance("Quarry", Rgb(0.5f, 0.5f, 0.5f), Rgb(0.5f, 0.5f, 0.5f))->specialTemplates = {
            {"props", rock, glm::vec3(0, 3, 0), glm::vec3(0, 3, 0)}};
        AddAmbiance("Plain", Rgb(1, 1, 0), Rgb(1, 1, 0));
        auto fire = AddAmbiance("ForestFire", Rgb(1, 0, 0), Rgb(1, 0, 0));
        fire->specialColors = {{"leaves", Rgb(1, 0, 0), glm::vec4(0), Rgb(0, 0, 0), {}}};
        fire->specialTemplates = {{"props", rock, glm::vec3(0), glm::vec3(0)}};
        forest->fireAmbiance = Amb("ForestFire");
        AddAmbiancesDef(R"(["Forest", "Grove", "Quarry", "Plain"])");
    }
    ~AmbianceFollowersTest() override
    {
        for (const engine::Ref<engine::Object>& t : templates)
            if (t) engine::DestroyImmediate(t.Get());
    }
    engine::Object* MakeTemplate(const std::string& name)
    {
        engine::Object* t = engine::Object::Create(name, nullptr);
        templates.emplace_back(t);
        return t;
    }
    AmbianceTemplateSpawner* MakeSpawner()
    {
        engine::Object* o = scene.CreateObject("Spawner");
        o->SetActive(false);
        auto* s = o->AddComponent<AmbianceTemplateSpawner>();
        Author(*s, R"({"templateId": "props"})");
        o->SetActive(true);
        return s;
    }
    static std::string Shown(const AmbianceTemplateSpawner* s)
    {
        const engine::Node* i = s->CurrentInstance();
        return i ? i->GetObject().GetName() : "none";
    }

    // Children not being destroyed (a decoration given back without a pool goes at
    // the end of the frame).
    static size_t LiveChildren(const engine::Node& node)
    {
        size_t n = 0;
        for (const engine::Node* child : node.Children())
            if (!child->GetObject().IsDestroying()) ++n;
        return n;
    }

    std::vector<engine::Ref<engine::Object>> templates;
    engine::Object* tree = nullptr;
    engine::Object* rock = nullptr;
};

TEST_F(AmbianceFollowersTest, SpawnerShowsTheCurrentDecorationOnTheSegmentOfItsOffsets)
{
    AmbianceController* c = MakeController();
    c->SetAmbianceIndex(0, false, true);
    AmbianceTemplateSpawner* s = MakeSpawner();

    engine::Node* first = s->CurrentInstance();
    engine::Ref<engine::Node> firstRef(first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), &s->GetNode());
    EXPECT_EQ(s->template_.Get(), &tree->GetNode());
    EXPECT_TRUE(first->GetObject().ActiveSelf());
    // One random value for the three axes: offsetMin + (offsetMax - offsetMin) × r.
    const glm::vec3 p = first->LocalPosition();
    const float r = (p.x + 2.0f) / 4.0f;
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    EXPECT_FLOAT_EQ(p.y, r);
    EXPECT_FLOAT_EQ(p.z, 1.0f + 4.0f * r);

    c->SetAmbianceIndex(1, false, false);  // Grove: the same tree stays where it is
    EXPECT_EQ(s->CurrentInstance(), first);
    EXPECT_EQ(first->LocalPosition(), p);

    c->SetAmbianceIndex(2, false, false);  // Quarry: a rock replaces it
    EXPECT_EQ(Shown(s), "Rock");
    EXPECT_EQ(s->CurrentInstance()->LocalPosition(), glm::vec3(0, 3, 0));
    EXPECT_FALSE(firstRef);  // the tree was given back

    c->SetAmbianceIndex(3, false, false);  // Plain names no decoration: the rock stays
    EXPECT_EQ(Shown(s), "Rock");

    c->SetAmbianceIndex(0, true, false);  // on fire the base ambiance still decides
    EXPECT_EQ(Shown(s), "Tree");
}

TEST_F(AmbianceFollowersTest, SpawnerWithoutControllerShowsNothingAndLeavesWhenDestroyed)
{
    AmbianceTemplateSpawner* lonely = MakeSpawner();
    EXPECT_EQ(Shown(lonely), "none");

    AmbianceController* c = MakeController();
    c->SetAmbianceIndex(0, false, true);
    AmbianceTemplateSpawner* s = MakeSpawner();
    EXPECT_EQ(c->OnAmbianceChange.Count(), 1u);  // the lonely one never subscribed
    engine::Destroy(&s->GetObject());
    c->SetAmbianceIndex(2, false, true);  // destroyed, not yet gone (end of frame): it no longer answers
    EXPECT_EQ(s->template_.Unchecked(), &tree->GetNode());
    Steps(1);
    EXPECT_EQ(c->OnAmbianceChange.Count(), 0u);
    EXPECT_EQ(Shown(lonely), "none");
}

TEST_F(AmbianceFollowersTest, PooledSpawnerIgnoresChangesInItsPoolAndShowsTheCurrentOneWhenTaken)
{
    using Varn::Toolkit::Pooling::PooledObject;
    using Varn::Toolkit::Pooling::PoolsManager;
    engine::Object* pools = scene.CreateObject("Pools");
    pools->SetActive(false);
    pools->AddComponent<PoolsManager>()->poolsContainer = &scene.CreateObject("Free", &pools->GetNode())->GetNode();
    pools->SetActive(true);
    AmbianceController* c = MakeController();
    c->SetAmbianceIndex(0, false, true);
    engine::Object* holder = MakeTemplate("Holder");
    auto* marker = holder->AddComponent<PooledObject>();
    Author(*holder->AddComponent<AmbianceTemplateSpawner>(), R"({"templateId": "props"})");
    auto take = [&] {
        PooledObject* copy = PoolsManager::InstantiateTemplate(marker, nullptr, glm::vec3(0.0f),
                                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
        copy->GetObject().SetActive(true);
        return copy->GetComponent<AmbianceTemplateSpawner>();
    };

    AmbianceTemplateSpawner* s = take();
    EXPECT_EQ(Shown(s), "Tree");
    PoolsManager::ReleaseObject(&s->GetObject());
    EXPECT_EQ(LiveChildren(s->GetNode()), 0u);
    c->SetAmbianceIndex(2, false, false);  // Quarry, while the spawner is in its pool
    EXPECT_EQ(LiveChildren(s->GetNode()), 0u);

    EXPECT_EQ(take(), s);
    EXPECT_EQ(Shown(s), "Rock");
    EXPECT_EQ(s->CurrentInstance()->LocalPosition(), glm::vec3(0, 3, 0));  // at its offset, not the origin
    EXPECT_EQ(LiveChildren(s->GetNode()), 1u);
}

TEST_F(AmbianceFollowersTest, ParticleStartColourFollowsTheBaseAmbiance)
{
    AmbianceController* c = MakeController();
    c->SetAmbianceIndex(0, false, true);
    engine::Object* o = scene.CreateObject("Leaves");
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    auto* pc = o->AddComponent<AmbiantParticleColor>();
    Author(*pc, R"({"id": "leaves"})");
    EXPECT_EQ(ps->startColor, glm::vec4(1.0f));  // nothing before its first frame
    Steps(1);
    EXPECT_EQ(pc->part.Get(), ps);
    EXPECT_EQ(ps->startColor, Rgb(0.1f, 0.8f, 0.1f));

    c->SetAmbianceIndex(1, false, false);
    EXPECT_EQ(ps->startColor, Rgb(0.9f, 0.5f, 0.1f));
    c->SetAmbianceIndex(3, false, false);  // Plain has no "leaves": the colour stays
    EXPECT_EQ(ps->startColor, Rgb(0.9f, 0.5f, 0.1f));
    c->SetAmbianceIndex(0, true, false);  // not the fire variant's red
    EXPECT_EQ(ps->startColor, Rgb(0.1f, 0.8f, 0.1f));

    engine::Destroy(pc);
    c->SetAmbianceIndex(1, false, false);  // destroyed, not yet gone: it no longer answers
    EXPECT_EQ(ps->startColor, Rgb(0.1f, 0.8f, 0.1f));
    Steps(1);
    EXPECT_EQ(c->OnAmbianceChange.Count(), 0u);
}

}  // namespace
}  // namespace ambiance_test
