// The scene's registry of enabled components: each scene sees only its own
// cameras, lights, renderers, canvases and event systems; a walk goes in the order
// the components were enabled through disabling, destroying and enabling again;
// a walk stays sound while its list changes; the lists stay compact under a
// pooled copy's toggling.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine_test {

/// Enters the registry while enabled, like the engine's own listed components.
class TestListed final : public engine::Component {
public:
    ENGINE_COMPONENT(TestListed)
    void OnEnable() override { GetScene()->AddEnabled(this); }
    void OnDisable() override { GetScene()->RemoveEnabled(this); }
};

ENGINE_REGISTER_COMPONENT(TestListed)

namespace {

template <class T>
std::vector<T*> All(const engine::Scene& scene)
{
    std::vector<T*> out;
    for (T* c : scene.Enabled<T>()) out.push_back(c);
    return out;
}

/// The names of the objects of the scene's enabled TestListed, in walking order.
std::string Order(const engine::Scene& scene)
{
    std::string out;
    for (TestListed* c : scene.Enabled<TestListed>()) out += (out.empty() ? "" : " ") + c->GetName();
    return out;
}

// ---- two scenes -------------------------------------------------------------

/// One of everything the registry holds, in one scene.
struct Cast {
    engine::Camera* camera = nullptr;
    engine::Light* light = nullptr;
    engine::MeshRenderer* mesh = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    std::unique_ptr<engine::Renderer> renderer;

    explicit Cast(engine::Scene& scene, float x)
    {
        renderer = engine::Renderer::Attach(scene);
        camera = scene.CreateObject("Camera")->AddComponent<engine::Camera>();
        camera->GetNode().SetPosition({x, 0, -10});
        light = scene.CreateObject("Sun")->AddComponent<engine::Light>();
        engine::Object* box = scene.CreateObject("Box");
        box->GetNode().SetPosition({x, 0, 0});
        box->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
        mesh = box->AddComponent<engine::MeshRenderer>();
        line = scene.CreateObject("Line")->AddComponent<engine::LineRenderer>();
        line->SetPositions({x, 0, 0}, {x, 1, 0});
        particles = scene.CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
        engine::Object* ui = scene.CreateObject("Canvas");
        ui->AddComponent<engine::RectTransform>();
        canvas = ui->AddComponent<engine::Canvas>();
        events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }

    /// Every list of `scene` holds exactly this cast's one.
    void ExpectOnlyMine(const engine::Scene& scene, const char* what) const
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(All<engine::Camera>(scene), std::vector{camera});
        EXPECT_EQ(All<engine::Light>(scene), std::vector{light});
        EXPECT_EQ(All<engine::MeshRenderer>(scene), std::vector{mesh});
        EXPECT_EQ(All<engine::LineRenderer>(scene), std::vector{line});
        EXPECT_EQ(All<engine::ParticleSystem>(scene), std::vector{particles});
        EXPECT_EQ(All<engine::Canvas>(scene), std::vector{canvas});
        EXPECT_EQ(All<engine::EventSystem>(scene), std::vector{events});
        EXPECT_EQ(engine::Camera::Main(&scene), camera);
        EXPECT_EQ(engine::Light::Main(&scene), light);
        EXPECT_EQ(engine::EventSystem::current(&scene), events);
        std::vector<engine::Canvas*> roots;
        engine::Canvas::CollectRoots(&scene, roots);
        EXPECT_EQ(roots, std::vector{canvas});
        EXPECT_EQ(engine::Renderer::Of(&scene), renderer.get());
    }
};

class EnabledRegistryTest : public ::testing::Test {
protected:
    EnabledRegistryTest() { engine::Time::Reset(); }
    engine::Application app;
    engine::Scene& scene = app.GetScene();
};

TEST_F(EnabledRegistryTest, EachSceneSeesOnlyItsOwnComponents)
{
    Cast a(scene, 0.0f);
    auto other = std::make_unique<engine::Scene>("Other");
    Cast b(*other, 5.0f);
    a.ExpectOnlyMine(scene, "scene a");
    b.ExpectOnlyMine(*other, "scene b");
    // The lookups without a scene answer the active one's.
    EXPECT_EQ(engine::Camera::Main(), a.camera);
    EXPECT_EQ(engine::EventSystem::current(), a.events);

    // Each renderer draws its own scene's box only.
    b.renderer->Render();
    const auto& calls = static_cast<engine::NullDevice&>(b.renderer->Device()).Calls();
    int boxes = 0;
    for (const auto& c : calls)
        if (c.kind == engine::NullDevice::CallKind::Batch) {
            ++boxes;
            EXPECT_EQ(c.count, 1u);
            EXPECT_EQ(c.firstPosition, glm::vec3(5, 0, 0));
        }
    EXPECT_EQ(boxes, 1);

    // An object moved into the other scene leaves its old lists and joins the new.
    scene.Adopt(&a.camera->GetObject());
    scene.Adopt(&b.camera->GetObject());
    EXPECT_EQ(All<engine::Camera>(scene), (std::vector{a.camera, b.camera}));
    EXPECT_TRUE(All<engine::Camera>(*other).empty());
    EXPECT_EQ(engine::Camera::Main(other.get()), nullptr);

    // Everything of b deactivated leaves b's lists empty and a's as they were.
    for (engine::Object* root : other->Roots()) root->SetActive(false);
    EXPECT_TRUE(All<engine::Light>(*other).empty());
    EXPECT_TRUE(All<engine::MeshRenderer>(*other).empty());
    EXPECT_TRUE(All<engine::LineRenderer>(*other).empty());
    EXPECT_TRUE(All<engine::ParticleSystem>(*other).empty());
    EXPECT_TRUE(All<engine::Canvas>(*other).empty());
    EXPECT_TRUE(All<engine::EventSystem>(*other).empty());
    for (engine::Object* root : other->Roots()) root->SetActive(true);
    EXPECT_EQ(All<engine::Light>(*other), std::vector{b.light});

    // The other scene going away leaves this one's lists whole.
    b.renderer.reset();
    other.reset();
    EXPECT_EQ(All<engine::Light>(scene), std::vector{a.light});
    EXPECT_EQ(All<engine::MeshRenderer>(scene), std::vector{a.mesh});
    EXPECT_EQ(engine::Camera::Main(&scene), a.camera);
    EXPECT_EQ(engine::EventSystem::current(), a.events);
}

// ---- order ------------------------------------------------------------------

TEST_F(EnabledRegistryTest, WalksGoInEnablingOrderThroughDisableDestroyAndReEnable)
{
    auto add = [&](const char* name, engine::Node* parent = nullptr) {
        return scene.CreateObject(name, parent)->AddComponent<TestListed>();
    };
    TestListed* a = add("A");
    TestListed* b = add("B");
    TestListed* c = add("C");
    TestListed* d = add("D");
    engine::Object* parent = scene.CreateObject("Parent");
    add("E", &parent->GetNode());
    TestListed* f = add("F");
    EXPECT_EQ(Order(scene), "A B C D E F");

    b->SetEnabled(false);
    EXPECT_EQ(Order(scene), "A C D E F");
    b->SetEnabled(true);  // enabled again: to the end
    EXPECT_EQ(Order(scene), "A C D E F B");
    c->GetObject().SetActive(false);
    parent->SetActive(false);
    EXPECT_EQ(Order(scene), "A D F B");
    parent->SetActive(true);
    EXPECT_EQ(Order(scene), "A D F B E");
    c->GetObject().SetActive(true);
    EXPECT_EQ(Order(scene), "A D F B E C");

    // Destroy: listed until its OnDisable at the end of the frame, like its hooks.
    engine::Destroy(&d->GetObject());
    EXPECT_EQ(Order(scene), "A D F B E C");
    app.Step(1.0 / 60);
    EXPECT_EQ(Order(scene), "A F B E C");
    engine::Destroy(f);
    app.Step(1.0 / 60);
    EXPECT_EQ(Order(scene), "A B E C");
    engine::DestroyImmediate(&a->GetObject());
    EXPECT_EQ(Order(scene), "B E C");
    EXPECT_EQ(scene.Enabled<TestListed>().size(), 3u);
    EXPECT_EQ(scene.Enabled<TestListed>().front(), b);
    // No list for a type yet: an empty walk.
    EXPECT_TRUE(scene.Enabled<engine::Camera>().empty());
    EXPECT_EQ(scene.Enabled<engine::Camera>().front(), nullptr);
}

TEST_F(EnabledRegistryTest, AWalkStaysSoundWhileItsListChanges)
{
    struct Case {
        const char* name;
        // Runs when the walk reaches B; `at` finds a component by name.
        std::function<void(engine::Scene&, const std::function<TestListed*(const char*)>& at)> act;
        const char* visited;
        const char* after;
    };
    const Case cases[] = {
        {"a later one disabled", [](auto&, auto& at) { at("D")->SetEnabled(false); }, "A B C E", "A B C E"},
        {"itself and an earlier one disabled",
         [](auto&, auto& at) {
             at("B")->SetEnabled(false);
             at("A")->GetObject().SetActive(false);
         },
         "A B C D E", "C D E"},
        {"a later one disabled and enabled again",
         [](auto&, auto& at) {
             at("D")->SetEnabled(false);
             at("D")->SetEnabled(true);
         },
         "A B C E", "A B C E D"},
        {"a new one enabled", [](engine::Scene& s, auto&) { s.CreateObject("F")->AddComponent<TestListed>(); },
         "A B C D E", "A B C D E F"},
        {"a later one destroyed now", [](auto&, auto& at) { engine::DestroyImmediate(&at("D")->GetObject()); },
         "A B C E", "A B C E"},
        {"an earlier one disabled while many more come and go",
         [](engine::Scene& s, auto& at) {
             // Gaps enough to be closed, were the list not being walked: C, D and
             // E would move to slots this walk has passed.
             at("A")->SetEnabled(false);
             for (int i = 0; i < 100; ++i) s.CreateObject("X")->AddComponent<TestListed>()->SetEnabled(false);
             s.CreateObject("F")->AddComponent<TestListed>();
         },
         "A B C D E", "B C D E F"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine::Scene s("Walked");
        std::vector<TestListed*> made;
        for (const char* n : {"A", "B", "C", "D", "E"}) made.push_back(s.CreateObject(n)->AddComponent<TestListed>());
        auto at = [&](const char* n) -> TestListed* {
            for (TestListed* c : made)
                if (c->GetName() == n) return c;
            return nullptr;
        };
        std::string visited;
        for (TestListed* c : s.Enabled<TestListed>()) {
            visited += (visited.empty() ? "" : " ") + c->GetName();
            if (c->GetName() == "B") k.act(s, at);
        }
        EXPECT_EQ(visited, k.visited);
        EXPECT_EQ(Order(s), k.after);
    }
}

TEST_F(EnabledRegistryTest, APooledCopyTurnedOffAndOnKeepsTheListCompact)
{
    std::vector<TestListed*> crowd;
    for (int i = 0; i < 100; ++i)
        crowd.push_back(scene.CreateObject("M" + std::to_string(i))->AddComponent<TestListed>());
    engine::Object* source = scene.CreateObject("Pooled");
    source->AddComponent<TestListed>();
    // A copy of a live object is listed on its own, after the others.
    engine::Object* copy = engine::Instantiate(source);
    copy->SetName("Copy");
    EXPECT_EQ(scene.Enabled<TestListed>().size(), 102u);
    EXPECT_EQ(All<TestListed>(scene).back(), copy->GetComponent<TestListed>());
    source->SetActive(false);
    EXPECT_EQ(All<TestListed>(scene).back(), copy->GetComponent<TestListed>());
    source->SetActive(true);
    EXPECT_EQ(All<TestListed>(scene).back(), source->GetComponent<TestListed>());

    // Taken from its pool and put back over and over, it does not grow the list.
    for (int i = 0; i < 10000; ++i) {
        copy->SetActive(false);
        copy->SetActive(true);
    }
    EXPECT_EQ(scene.Enabled<TestListed>().size(), 102u);
    EXPECT_LE(scene.Enabled<TestListed>().Slots(), 2 * 102u + 16u);
    EXPECT_EQ(All<TestListed>(scene).back(), copy->GetComponent<TestListed>());

    // Most of the crowd leaving: the walk looks at few more slots than are listed,
    // and the survivors keep their order.
    for (int i = 0; i < 95; ++i) crowd[static_cast<size_t>(i)]->SetEnabled(false);
    EXPECT_LE(scene.Enabled<TestListed>().Slots(), 2 * 7u + 16u);
    EXPECT_EQ(Order(scene), "M95 M96 M97 M98 M99 Pooled Copy");
}

}  // namespace
}  // namespace engine_test
