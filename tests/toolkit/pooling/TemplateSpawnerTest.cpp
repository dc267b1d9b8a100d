/*
 * Drives a component that keeps one pooled copy of a template under its own node. The fixture
 * makes a pools manager and a template X, and the tests create spawners whose activation makes the
 * first spawn. They then spawn, reset, release or recurse, and compare child names with the pool's
 * used and total counts. A name such as X_0 tells which copy was taken, so X_1 means the pool had
 * to make a second one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PoolingFixture.h"
#include "engine/reflect/Fields.h"
#include "toolkit/pooling/TemplateSpawner.h"

namespace pooling_test {
namespace {

using Strings = std::vector<std::string>;
using Varn::Toolkit::TemplateSpawner;

// Writes "<object name>.spawned" to the probe's event list after each spawn.
class CountingSpawner : public TemplateSpawner {
public:
    ENGINE_COMPONENT(CountingSpawner)

protected:
    void OnSpawned() override { PoolListenerProbe::Events().push_back(GetName() + ".spawned"); }
};

class TemplateSpawnerTest : public PoolingTest {
protected:
    void SetUp() override
    {
        manager = MakeManager();
        x = MakeTemplate("X");
        // The template gets a pose far from identity, so an instance that kept it would fail the
        // origin checks.
        x->GetNode().SetLocalPosition(glm::vec3(5, 5, 5));
        x->GetNode().SetLocalEulerAngles(glm::vec3(0, 45, 0));
        x->GetNode().SetLocalScale(glm::vec3(2.0f));
    }
    // A spawner whose template is set before its creation runs.
    TemplateSpawner* MakeSpawner(const std::string& name, engine::Object* tmpl, engine::Node* parent = nullptr)
    {
        engine::Object* o = scene.CreateObject(name, parent);
        // Adding the component to an active object would run its creation at once, with the
        // template still null, and spawn nothing. Switching the object off delays creation until
        // SetActive(true).
        o->SetActive(false);
        auto* spawner = o->AddComponent<TemplateSpawner>();
        if (tmpl) spawner->template_ = &tmpl->GetNode();
        o->SetActive(true);
        return spawner;
    }

    PoolsManager* manager = nullptr;
    engine::Object* x = nullptr;
};

TEST_F(TemplateSpawnerTest, SpawnsOneActiveInstanceAtItsOriginAndReusesIt)
{
    TemplateSpawner* spawner = MakeSpawner("Spawner", x);
    // The instance's pose is local to the spawner, so moving the spawner afterwards must leave it
    // at zero.
    spawner->GetNode().SetLocalPosition(glm::vec3(1, 0, 0));
    EXPECT_EQ(ChildNames(spawner->GetNode()), Strings{"X_0"});
    engine::Node* instance = spawner->CurrentInstance();
    ASSERT_EQ(instance, spawner->GetNode().GetChild(0));
    EXPECT_TRUE(instance->GetObject().ActiveSelf());
    EXPECT_EQ(instance->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(instance->LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(instance->LocalRotation().w, 1.0f);

    // The old instance must go back before a new one is taken. In the other order the pool would
    // have to make X_1 and the total would be 2.
    spawner->Spawn();
    EXPECT_EQ(ChildNames(spawner->GetNode()), Strings{"X_0"});
    EXPECT_EQ(PoolOf(manager, x).usedObjets.size(), 1u);
    EXPECT_EQ(PoolOf(manager, x).totalObjectsCount, 1);
}

TEST_F(TemplateSpawnerTest, WithoutTemplateSpawnsNothingAndKeepsItsChildren)
{
    TemplateSpawner* spawner = MakeSpawner("Spawner", nullptr);
    // With a template set, Spawn clears plain children too, as Extra shows in the next test.
    // Without one it must stop before that step.
    scene.CreateObject("Kept", &spawner->GetNode());
    spawner->Spawn();
    EXPECT_EQ(ChildNames(spawner->GetNode()), Strings{"Kept"});
    EXPECT_EQ(spawner->CurrentInstance(), nullptr);
    EXPECT_TRUE(manager->Pools().empty());
}

TEST_F(TemplateSpawnerTest, SpawnGivesBackWhatIsUnderItButNotAnInstanceMovedAway)
{
    TemplateSpawner* spawner = MakeSpawner("Spawner", x);
    engine::Node& elsewhere = scene.CreateObject("Elsewhere")->GetNode();
    engine::Node* moved = spawner->CurrentInstance();
    // The moved copy stays in use but is no longer a child, so the next spawn must leave it alone
    // and find X_0 unavailable.
    moved->SetParent(&elsewhere, false);
    // The Ref turns false once its object is destroyed, which is how the test sees that an
    // unpooled child is gone.
    engine::Ref<engine::Object> extra(scene.CreateObject("Extra", &spawner->GetNode()));
    PooledObject* pooledExtra = Take(MakeTemplate("Y"), &spawner->GetNode(), true);

    spawner->Spawn();
    EXPECT_EQ(moved->Parent(), &elsewhere);
    EXPECT_TRUE(moved->GetObject().GetComponent<PooledObject>()->Used());
    EXPECT_FALSE(extra);
    EXPECT_FALSE(pooledExtra->Used());
    EXPECT_EQ(ChildNames(spawner->GetNode()), Strings{"X_1"});
    EXPECT_EQ(spawner->CurrentInstance()->GetObject().GetName(), "X_1");
}

TEST_F(TemplateSpawnerTest, PooledSpawnerNeverHoldsTwoInstances)
{
    engine::Object* holder = MakeTemplate("Holder");
    holder->AddComponent<TemplateSpawner>()->template_ = &x->GetNode();
    const PoolsManager::Pool* xs = nullptr;
    // Looks the pool up anew at each check and leaves it in xs for the checks after the release.
    auto expectOneX = [&](const engine::Node& node) {
        EXPECT_EQ(ChildNames(node), Strings{"X_0"});
        xs = &PoolOf(manager, x);
        EXPECT_EQ(xs->usedObjets.size(), 1u);
        EXPECT_EQ(xs->totalObjectsCount, 1);
    };

    PooledObject* copy = Take(holder);  // taken inactive: spawns on reset
    expectOneX(copy->GetNode());
    copy->GetObject().SetActive(true);  // its creation spawns again
    expectOneX(copy->GetNode());
    // A reset while an X is already held must replace it, not add a second.
    copy->GetComponent<TemplateSpawner>()->OnReset();
    expectOneX(copy->GetNode());

    // Releasing the outer copy must also return the nested X to its own pool, so that the next
    // Take can use both again.
    PoolsManager::ReleaseObject(&copy->GetObject());
    EXPECT_TRUE(copy->GetNode().Children().empty());
    EXPECT_TRUE(xs->usedObjets.empty());
    EXPECT_EQ(xs->freeObjects.size(), 1u);

    EXPECT_EQ(Take(holder), copy);
    expectOneX(copy->GetNode());
}

TEST_F(TemplateSpawnerTest, RecursiveSpawnReachesTheActiveSpawnersBelow)
{
    engine::Object* y = MakeTemplate("Y");
    engine::Object* room = MakeTemplate("Room");
    engine::Object* seat = engine::Object::Create("Seat", nullptr, &room->GetNode());
    seat->AddComponent<CountingSpawner>()->template_ = &y->GetNode();
    engine::Object* off = engine::Object::Create("Off", nullptr, &room->GetNode());
    off->AddComponent<CountingSpawner>()->template_ = &y->GetNode();
    off->SetActive(false);
    engine::Object* root = scene.CreateObject("Root");
    auto* spawner = root->AddComponent<CountingSpawner>();  // no template yet: nothing spawned
    spawner->template_ = &room->GetNode();

    // Root's event follows the first two Seat events because OnSpawned runs after the new room has
    // been taken and activated. The recursion goes down after that.
    spawner->RecursiveSpawn();
    // The room's seat spawns when the room is taken, again when it is activated, and
    // once more when the recursion reaches it; the inactive one is never reached.
    EXPECT_EQ(PoolListenerProbe::Events(), (Strings{"Seat.spawned", "Seat.spawned", "Root.spawned", "Seat.spawned"}));
    EXPECT_EQ(ChildNames(root->GetNode()), Strings{"Room_0"});
    const engine::Node& roomCopy = *root->GetNode().GetChild(0);
    EXPECT_EQ(ChildNames(*roomCopy.Find("Seat")), Strings{"Y_0"});
    EXPECT_TRUE(roomCopy.Find("Off")->Children().empty());
    // Seat spawned three times, yet one Y is in use, since each spawn gave back the one before.
    EXPECT_EQ(PoolOf(manager, y).usedObjets.size(), 1u);
}

}  // namespace
}  // namespace pooling_test

ENGINE_REGISTER_COMPONENT(pooling_test::CountingSpawner)
