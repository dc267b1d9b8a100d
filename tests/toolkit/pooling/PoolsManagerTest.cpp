/*
 * Drives the object pools from outside: templates kept out of the scene are copied through
 * PoolsManager, handed back, reused, preloaded, cleared or destroyed, and the tests compare names,
 * parents, active flags, log texts and pool counts after each stage. Most cases start with
 * MakeManager, because the static calls work on the registered manager, and then alternate Take
 * and ReleaseObject. PoolOf reads the manager's own books, while the probe's shared event list
 * shows in what order and in what state a copy was told things. Order matters throughout: names
 * carry a running number and free copies go out in the order they came back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PoolingFixture.h"
#include "toolkit/pooling/PoolsManager.h"

namespace pooling_test {
namespace {

using Strings = std::vector<std::string>;
using Varn::Toolkit::Pooling::PooledObject;
using Varn::Toolkit::Pooling::PoolsManager;

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// A quaternion of length zero describes no rotation. The tests pass it as the rotation argument
// and expect the copy to come out with the identity instead.
const glm::quat kAllZero(0.0f, 0.0f, 0.0f, 0.0f);
// Compared as a whole with the logged warning, so it must match letter for letter. The X_0 inside
// ties it to the first copy of a template named X.
const char* const kNotReady =
    "Pooled object X_0destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager";

// Compares each component with a float tolerance. The sign counts too: (-1, 0, 0, 0) is the same
// rotation but would fail here.
void ExpectUnrotated(const engine::Node& node)
{
    const glm::quat r = node.LocalRotation();
    EXPECT_FLOAT_EQ(r.w, 1.0f);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.z, 0.0f);
}

// Keeps the order of the free list, so comparing the result with a vector checks the order of
// reuse as well as the contents.
std::vector<PooledObject*> Free(const PoolsManager::Pool& pool)
{
    std::vector<PooledObject*> out;
    for (const auto& r : pool.freeObjects) out.push_back(r.Get());
    return out;
}

using PoolsManagerTest = PoolingTest;

// With no PooledObject on the template no pool takes part: the copy keeps the plain name "Rock"
// instead of a numbered one, and releasing it destroys it rather than parking it.
TEST_F(PoolsManagerTest, TemplateWithoutMarkerIsClonedPlainlyAndDestroyedOnRelease)
{
    MakeManager();
    engine::Object* rock = MakeTemplate("Rock", false);
    // Turning the template by 90 degrees makes the later rotation check meaningful: the copy must
    // take the rotation passed in, not inherit or add the template's own.
    rock->GetNode().SetLocalEulerAngles(glm::vec3(0, 90, 0));
    engine::Object::Create("Chip", nullptr, &rock->GetNode());
    engine::Object* parent = scene.CreateObject("Dynamic");

    engine::Node* copy =
        PoolsManager::InstantiateTemplate(&rock->GetNode(), &parent->GetNode(), glm::vec3(1, 2, 3), kAllZero, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &rock->GetNode());
    EXPECT_EQ(copy->Parent(), &parent->GetNode());
    EXPECT_EQ(copy->GetObject().GetName(), "Rock");
    EXPECT_EQ(ChildNames(*copy), Strings{"Chip"});
    EXPECT_EQ(copy->LocalPosition(), glm::vec3(1, 2, 3));
    ExpectUnrotated(*copy);
    EXPECT_FALSE(copy->GetObject().ActiveSelf());

    // The ref can still be asked after the object is gone, which a raw pointer could not.
    engine::Ref<engine::Object> ref(&copy->GetObject());
    PoolsManager::ReleaseObject(ref.Get());
    Steps(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ChildNames(parent->GetNode()).empty());
    EXPECT_TRUE(log.Entries().empty());
}

// Follows one pool through two clones, two releases and three more takes. The names show which
// takes cloned something and which reused a copy.
TEST_F(PoolsManagerTest, CopiesAreNamedInOrderAndFreeOnesReusedFirstInFirstOut)
{
    PoolsManager* manager = MakeManager();
    engine::Node& container = *manager->poolsContainer;
    engine::Object* x = MakeTemplate("X");
    engine::Node& dynamic = scene.CreateObject("Dynamic")->GetNode();

    PooledObject* a = Take(x, &dynamic);
    PooledObject* b = Take(x, &dynamic);
    EXPECT_EQ(ChildNames(dynamic), (Strings{"X_0", "X_1"}));
    for (PooledObject* p : {a, b}) {
        EXPECT_EQ(p->PoolId(), x->GetInstanceID());
        EXPECT_TRUE(p->Used());
        EXPECT_FALSE(p->GetObject().ActiveSelf());
    }

    // The order of these two releases decides the order of reuse below: a is parked first, so a
    // goes out first.
    PoolsManager::ReleaseObject(&a->GetObject());
    PoolsManager::ReleaseObject(&b->GetObject());
    EXPECT_EQ(ChildNames(container), (Strings{"X_0", "X_1"}));
    EXPECT_FALSE(a->Used());
    EXPECT_EQ(Free(PoolOf(manager, x)), (std::vector<PooledObject*>{a, b}));

    // This overload takes the template's PooledObject and returns that of the copy. Position,
    // rotation, parent and flag are checked again because a reused copy must not keep what it had
    // in its earlier use.
    PooledObject* again = PoolsManager::InstantiateTemplate(x->GetComponent<PooledObject>(), &dynamic,
                                                            glm::vec3(4, 5, 6), kAllZero, true);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->Used());
    EXPECT_EQ(again->GetNode().Parent(), &dynamic);
    EXPECT_EQ(again->GetNode().LocalPosition(), glm::vec3(4, 5, 6));
    ExpectUnrotated(again->GetNode());
    EXPECT_TRUE(again->GetObject().ActiveSelf());

    // With a gone out again, b is the one free copy left. The take after that finds the list empty
    // and clones, and the number goes on from X_1 to X_2.
    EXPECT_EQ(Take(x, &dynamic), b);
    EXPECT_EQ(Take(x, &dynamic)->GetObject().GetName(), "X_2");
    const PoolsManager::Pool& pool = PoolOf(manager, x);
    EXPECT_EQ(pool.totalObjectsCount, 3);
    EXPECT_TRUE(pool.freeObjects.empty());
    EXPECT_EQ(pool.usedObjets.size(), 3u);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(PoolsManagerTest, PreloadParksInactiveCopiesUnderTheContainer)
{
    engine::Object* coin = MakeTemplate("Coin");
    // MakeManager sets the fields before the manager's creation runs, so the three copies already
    // exist when it returns.
    PoolsManager* manager = MakeManager({{coin->GetComponent<PooledObject>(), 3}});

    const engine::Node& container = *manager->poolsContainer;
    EXPECT_EQ(ChildNames(container), (Strings{"Coin_0", "Coin_1", "Coin_2"}));
    for (const engine::Node* child : container.Children()) {
        EXPECT_FALSE(child->GetObject().ActiveSelf());
        EXPECT_FALSE(child->GetObject().GetComponent<PooledObject>()->Used());
    }
    // A reference into the manager's books, not a snapshot, so the count read after the take below
    // is the current one.
    const PoolsManager::Pool& pool = PoolOf(manager, coin);
    EXPECT_EQ(pool.totalObjectsCount, 3);
    EXPECT_EQ(pool.freeObjects.size(), 3u);
    EXPECT_TRUE(pool.usedObjets.empty());

    // The take is served from the preloaded copies, oldest name first, so the total stays at 3.
    EXPECT_EQ(Take(coin)->GetObject().GetName(), "Coin_0");
    EXPECT_EQ(pool.totalObjectsCount, 3);
}

TEST_F(PoolsManagerTest, EnsureFreeCopiesReadiesWokenCopiesSoTakingThemClonesNothing)
{
    engine::Object* coin = MakeTemplate("Coin");
    coin->AddComponent<PoolListenerProbe>();
    PoolsManager* manager = MakeManager({{coin->GetComponent<PooledObject>(), 1}});
    PooledObject* inUse = Take(coin);  // the preloaded copy
    // Drops the events of the preload and of the first take, so that the list below holds just
    // what EnsureFreeCopies causes.
    PoolListenerProbe::Events().clear();

    // The argument is the number of free copies wanted. Coin_0 is in use and none is free, so
    // three are cloned, Coin_1 to Coin_3, and the total becomes 4.
    PoolsManager::EnsureFreeCopies(coin->GetComponent<PooledObject>(), 3);
    const PoolsManager::Pool& pool = PoolOf(manager, coin);
    EXPECT_EQ(pool.freeObjects.size(), 3u);
    EXPECT_EQ(pool.totalObjectsCount, 4);
    // Each new copy woke once while being readied (before it took its name), then went
    // back to the pool.
    EXPECT_EQ(PoolListenerProbe::Events(),
              (Strings{"Coin.awake", "Coin_1.release:inactive", "Coin.awake", "Coin_2.release:inactive", "Coin.awake",
                       "Coin_3.release:inactive"}));
    for (const PooledObject* copy : Free(pool)) EXPECT_FALSE(copy->GetObject().ActiveSelf());

    PoolsManager::EnsureFreeCopies(coin->GetComponent<PooledObject>(), 2);  // enough already
    EXPECT_EQ(pool.totalObjectsCount, 4);
    PoolListenerProbe::Events().clear();
    // Three active takes use up exactly the three readied copies. A fourth would have to clone,
    // which would raise the total and add an awake event.
    for (int i = 0; i < 3; ++i) Take(coin, nullptr, true);
    EXPECT_EQ(pool.totalObjectsCount, 4) << "nothing cloned";
    for (const std::string& e : PoolListenerProbe::Events()) EXPECT_EQ(e.find("awake"), std::string::npos) << e;
    EXPECT_TRUE(inUse->Used());
}

// The template here is a live scene object, so copying it with a different flag must leave its own
// flag as it was, and its own Awake must not show up among the copy's events.
TEST_F(PoolsManagerTest, LiveTemplateKeepsItsFlagAndTheCopyIsBornAsRequested)
{
    struct Case {
        bool templateActive;
        bool startActive;
        Strings events;
    };
    const Case cases[] = {
        {true, false, {"Live_0.reset:inactive"}},
        // Born active: its creation runs during the clone, before the copy is named.
        {false, true, {"Live.awake", "Live_1.reset"}},
    };
    MakeManager();
    engine::Object* live = scene.CreateObject("Live");
    live->AddComponent<PooledObject>();
    live->AddComponent<PoolListenerProbe>();
    // Both copies stay in use, so the second case cannot reuse Live_0 and gets the name Live_1
    // that its expected events contain.
    for (const Case& c : cases) {
        live->SetActive(c.templateActive);
        // Cleared after the template's flag is switched, because waking the template could itself
        // write events.
        PoolListenerProbe::Events().clear();
        PooledObject* copy = Take(live, nullptr, c.startActive);
        EXPECT_EQ(PoolListenerProbe::Events(), c.events);
        EXPECT_EQ(live->ActiveSelf(), c.templateActive);
        EXPECT_EQ(copy->GetObject().ActiveSelf(), c.startActive);
        EXPECT_EQ(copy->PoolId(), live->GetInstanceID());
    }
}

TEST_F(PoolsManagerTest, ListenersHearOfTheCopyAfterItsFlagIsSet)
{
    MakeManager();
    engine::Object* x = MakeTemplate("X");
    x->AddComponent<PoolListenerProbe>();
    engine::Object::Create("Shown", nullptr, &x->GetNode())->AddComponent<PoolListenerProbe>();
    engine::Object* hidden = engine::Object::Create("Hidden", nullptr, &x->GetNode());
    hidden->AddComponent<PoolListenerProbe>();
    // The probe on Hidden adds nothing to the expected list: with its flag off it neither wakes
    // nor hears of reset or release.
    hidden->SetActive(false);

    PooledObject* copy = Take(x, nullptr, true);
    PoolsManager::ReleaseObject(&copy->GetObject());
    Take(x, nullptr, true);
    // The probe looks at an object's own flag. On release the root is switched off and reports
    // ":inactive", while Shown keeps its own flag and does not. The second take reuses X_0, so
    // there is a reset but no second awake.
    EXPECT_EQ(PoolListenerProbe::Events(),
              (Strings{"X.awake", "Shown.awake", "X_0.reset", "Shown.reset", "X_0.release:inactive", "Shown.release",
                       "X_0.reset", "Shown.reset"}));
}

TEST_F(PoolsManagerTest, ReleaseFailuresWarnAndChangeNothing)
{
    PoolsManager* manager = MakeManager();
    engine::Object* x = MakeTemplate("X");
    PooledObject* copy = Take(x);
    PoolsManager::ReleaseObject(&copy->GetObject());
    // The second release of the same copy must stop at the warning. Were the copy parked twice,
    // two later takes would get the same object.
    PoolsManager::ReleaseObject(&copy->GetObject());
    EXPECT_EQ(log.Count("Releasing a non used object"), 1);
    EXPECT_EQ(log.Entries().back().contextId, copy->GetObject().GetInstanceID());
    EXPECT_EQ(Free(PoolOf(manager, x)), std::vector<PooledObject*>{copy});

    engine::Node& dynamic = scene.CreateObject("Dynamic")->GetNode();
    engine::Object* stray = scene.CreateObject("Stray", &dynamic);
    // The id -7 belongs to no pool of the manager, yet the object now counts as used. Its release
    // therefore gets past the check for unused objects and fails at the search for the pool.
    stray->AddComponent<PooledObject>()->AddToPool(-7);
    PoolsManager::ReleaseObject(stray);
    Steps(1);
    EXPECT_EQ(log.Count("Releasing used object but no pool found"), 1);
    // After the failed release the object is untouched: alive, active, under its old parent and
    // still marked as used.
    EXPECT_TRUE(engine::IsAlive(stray));
    EXPECT_EQ(stray->GetNode().Parent(), &dynamic);
    EXPECT_TRUE(stray->ActiveSelf());
    EXPECT_TRUE(stray->GetComponent<PooledObject>()->Used());
    stray->GetComponent<PooledObject>()->RemoveFromPool();
}

// Releases a subtree holding each kind of object at once: copies in use (active, inactive and
// nested), a copy already parked, and an object that carries the marker but came from no pool.
TEST_F(PoolsManagerTest, ReleaseAllPooledChildrenGivesBackOnlyUsedCopies)
{
    PoolsManager* manager = MakeManager();
    engine::Object* x = MakeTemplate("X");
    engine::Object* y = MakeTemplate("Y");
    engine::Node& level = scene.CreateObject("Level")->GetNode();
    engine::Node& dynamic = scene.CreateObject("Dynamic", &level)->GetNode();
    // Moves the container below the level, so the walk over the children also meets the parked
    // copies and has to pass over them.
    manager->poolsContainer = &scene.CreateObject("Parked", &level)->GetNode();

    PooledObject* active = Take(x, &dynamic, true);
    PooledObject* inactive = Take(x, &dynamic, false);
    // A copy of Y below a copy of X must go back to its own pool, not be carried along into the
    // container as a child of the X copy.
    PooledObject* nested = Take(y, &active->GetNode(), false);
    PooledObject* free = Take(x, &dynamic);
    PoolsManager::ReleaseObject(&free->GetObject());
    engine::Object* loose = scene.CreateObject("Loose", &dynamic);
    loose->AddComponent<PooledObject>();

    PoolsManager::ReleaseAllPooledChildren(&level);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    // The copy released by hand comes first, followed by the two the call gave back, in hierarchy
    // order. A second entry for it would mean that it was released twice.
    EXPECT_EQ(Free(PoolOf(manager, x)), (std::vector<PooledObject*>{free, active, inactive}));
    EXPECT_EQ(Free(PoolOf(manager, y)), std::vector<PooledObject*>{nested});
    for (PooledObject* p : {active, inactive, nested}) {
        EXPECT_FALSE(p->Used());
        EXPECT_EQ(p->GetNode().Parent(), manager->poolsContainer.Get());
    }
    // It has a PooledObject but was not added to a pool, so releasing it destroys it.
    EXPECT_FALSE(engine::IsAlive(loose));
}

TEST_F(PoolsManagerTest, ClearDestroysEveryCopySilentlyAndRestartsTheNames)
{
    PoolsManager* manager = MakeManager();
    engine::Object* x = MakeTemplate("X");
    engine::Object* y = MakeTemplate("Y");
    // Held as refs, since the test has to ask about these copies after they are destroyed.
    engine::Ref<PooledObject> used = Take(x, nullptr, true);
    engine::Ref<PooledObject> parked = Take(x, nullptr, true);
    PoolsManager::ReleaseObject(&parked->GetObject());
    // A copy of another pool below a used copy.
    engine::Ref<PooledObject> inner = Take(y, &used->GetNode(), true);

    manager->Clear();
    Steps(1);
    EXPECT_FALSE(used);
    EXPECT_FALSE(parked);
    EXPECT_FALSE(inner);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    // The pool's entry outlives Clear with its books emptied; PoolOf looks it up with at(), which
    // needs it to be there. The numbering starts over, so the next copy is X_0 again.
    const PoolsManager::Pool& pool = PoolOf(manager, x);
    EXPECT_EQ(pool.totalObjectsCount, 0);
    EXPECT_TRUE(pool.freeObjects.empty());
    EXPECT_TRUE(pool.usedObjets.empty());
    EXPECT_EQ(Take(x)->GetObject().GetName(), "X_0");
}

TEST_F(PoolsManagerTest, CopyDestroyedBehindTheManagerWarnsAndIsNeverHandedOut)
{
    PoolsManager* manager = MakeManager();
    engine::Object* x = MakeTemplate("X");
    PooledObject* first = Take(x, nullptr, true);
    PooledObject* second = Take(x, nullptr, true);
    PoolsManager::ReleaseObject(&first->GetObject());
    PoolsManager::ReleaseObject(&second->GetObject());
    // Destroys a copy that is parked in the free list, where the manager still expects to find it.
    engine::Destroy(&first->GetObject());
    Steps(1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), Strings{kNotReady});

    // The dead copy stood first in the list, so the take must skip it and hand out the second. The
    // next one is a new clone called X_2: the name X_0 is not given out again.
    EXPECT_EQ(Take(x), second);
    EXPECT_EQ(Take(x)->GetObject().GetName(), "X_2");
    EXPECT_TRUE(PoolOf(manager, x).freeObjects.empty());
}

// A copy in use destroyed behind the manager's back leaves the used set, so the set
// stays bounded over many cycles.
TEST_F(PoolsManagerTest, CopiesDestroyedInUseLeaveTheUsedSet)
{
    PoolsManager* manager = MakeManager();
    engine::Object* x = MakeTemplate("X");
    // From the second cycle on, a is the copy released as b in the cycle before, and b is a fresh
    // clone. Each cycle so destroys one copy and adds one.
    for (int cycle = 0; cycle < 20; ++cycle) {
        PooledObject* a = Take(x, nullptr, true);
        PooledObject* b = Take(x, nullptr, true);
        engine::Destroy(&a->GetObject());
        Steps(1);
        // Just b may be left. If dead copies stayed in the set, it would hold 2 entries here in
        // the first cycle and 21 in the twentieth.
        EXPECT_EQ(PoolOf(manager, x).usedObjets.size(), 1u);
        PoolsManager::ReleaseObject(&b->GetObject());
    }
    EXPECT_TRUE(PoolOf(manager, x).usedObjets.empty());
}

// The manager's end clears its pools, including the copies parked in its own
// hierarchy, without a destruction warning.
class PoolsManagerEndTest : public PoolingTest {
protected:
    // Leaves one copy parked in the manager's container and one in use under a separate root, so
    // that both ways a copy can be placed are covered when the manager ends.
    void SetUp() override
    {
        x = MakeTemplate("X");
        parked = Take(x, nullptr, true);
        used = Take(x, &scene.CreateObject("Dynamic")->GetNode(), true);
        PoolsManager::ReleaseObject(&parked->GetObject());
    }
    void ExpectAllGoneSilently()
    {
        EXPECT_FALSE(parked);
        EXPECT_FALSE(used);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    }
    // The initializer runs while the fixture is constructed, so the manager is registered before
    // SetUp takes its first copy. Without it those takes would give plain clones and a warning.
    PoolsManager* manager = MakeManager();
    engine::Object* x = nullptr;
    engine::Ref<PooledObject> parked;
    engine::Ref<PooledObject> used;
};

TEST_F(PoolsManagerEndTest, OnDestruction)
{
    // The container is a child of this object, so the parked copy goes down with it. The used copy
    // sits elsewhere and has to be destroyed by the manager.
    engine::Destroy(&manager->GetObject());
    Steps(1);
    ExpectAllGoneSilently();
    EXPECT_EQ(PoolsManager::Instance(), nullptr);
}

// Here nothing destroys the manager by hand; the copies must be gone by the time Run returns.
TEST_F(PoolsManagerEndTest, OnApplicationQuit)
{
    app.Run(1);
    ExpectAllGoneSilently();
}

TEST_F(PoolsManagerTest, SecondManagerWarnsRunsItsOwnSetUpAndIsNotUsed)
{
    engine::Object* x = MakeTemplate("X");
    PoolsManager* first = MakeManager();
    // The second manager still preloads X_0 into its own container, although it does not become
    // the registered instance.
    PoolsManager* second = MakeManager({{x->GetComponent<PooledObject>(), 1}}, "Pools2");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              Strings{"There is more than one instance of type Varn.Toolkit.Pooling.PoolsManager"});
    EXPECT_EQ(PoolsManager::Instance(), first);
    EXPECT_EQ(ChildNames(*second->poolsContainer), Strings{"X_0"});

    // The take goes to the first manager, which has no free copy and clones its own X_0. Both
    // pools then count 1; had the second one served it, the first would have no pool for X to look
    // up.
    PooledObject* copy = Take(x);
    EXPECT_EQ(PoolOf(first, x).totalObjectsCount, 1);
    EXPECT_EQ(PoolOf(second, x).totalObjectsCount, 1);
    PoolsManager::ReleaseObject(&copy->GetObject());
    EXPECT_EQ(copy->GetNode().Parent(), first->poolsContainer.Get());

    // Once the registered one is gone, the next manager registers without a warning.
    engine::Destroy(&first->GetObject());
    Steps(1);
    // The second manager is still alive but does not move up into the free place.
    EXPECT_EQ(PoolsManager::Instance(), nullptr);
    PoolsManager* third = MakeManager({}, "Pools3");
    EXPECT_EQ(PoolsManager::Instance(), third);
    // Still the single warning from the second manager, so the third one added none.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(PoolsManagerTest, PooledTemplateWithoutManagerWarnsAndIsClonedPlainly)
{
    engine::Object* x = MakeTemplate("X");
    engine::Ref<PooledObject> copy = Take(x);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              Strings{"Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene"});
    EXPECT_EQ(copy->GetObject().GetName(), "X");
    // The id -1 marks a copy that belongs to no pool.
    EXPECT_EQ(copy->PoolId(), -1);
    PoolsManager::ReleaseObject(&copy->GetObject());
    // Without a pool to go back to, the copy is destroyed, and the ref reads empty with no step in
    // between.
    EXPECT_FALSE(copy);
}

TEST_F(PoolsManagerTest, DelayReleaseWaitsGameTimeThenReleases)
{
    PoolsManager* manager = MakeManager();
    PooledObject* copy = Take(MakeTemplate("X"), nullptr, true);
    // The delay is spread over steps of 0.25 s: after one step 0.25 of 0.5 s has passed and the
    // copy is still used, after the second the full 0.5 s is reached and it is released. Both
    // values are exact in binary, so rounding cannot shift the release by a step.
    manager->StartRoutine(PoolsManager::DelayReleaseObject(&copy->GetObject(), 0.5f));
    Steps(1, 0.25);
    EXPECT_TRUE(copy->Used());
    Steps(1, 0.25);
    EXPECT_FALSE(copy->Used());
    // One more step gives the routine time to finish, so that it no longer counts as running.
    Steps(1, 0.25);
    EXPECT_EQ(manager->RunningRoutineCount(), 0);
}

TEST_F(PoolsManagerTest, SaveCurrentToPreloadingListsPoolsInCreationOrder)
{
    PoolsManager* manager = MakeManager();
    engine::Object* a = MakeTemplate("A");
    engine::Object* b = MakeTemplate("B");
    // B is taken first although A was made first, which tells the order of the pools from the
    // order of the templates.
    Take(b);
    Take(a);
    Take(a);
    manager->SaveCurrentToPreloading();
    ASSERT_EQ(manager->preloadTemplates.size(), 2u);
    EXPECT_EQ(manager->preloadTemplates[0].template_.Get(), b->GetComponent<PooledObject>());
    // The count covers copies in use, as nothing has been released here: one for B and two for A.
    EXPECT_EQ(manager->preloadTemplates[0].preloadCount, 1);
    EXPECT_EQ(manager->preloadTemplates[1].template_.Get(), a->GetComponent<PooledObject>());
    EXPECT_EQ(manager->preloadTemplates[1].preloadCount, 2);
}

}  // namespace
}  // namespace pooling_test
