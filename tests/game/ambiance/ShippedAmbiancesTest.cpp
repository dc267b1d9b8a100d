// The shipped ambiances on the shipped scene (logic only): every one applies all its
// colours, the levels select them in turn, the decorations follow the level around
// its ground and leave nothing of the previous ambiance, the effect particles take
// the ambiance's colours, and the fire levels show the fire variant.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/DesktopApp.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/ambiance/AmbianceController.h"
#include "game/ambiance/AmbianceTemplateSpawner.h"
#include "game/core/CoreController.h"
#include "game/core/GroundDecorationPlacer.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundTileTemplate.h"
#include "game/core/Section.h"
#include "tests/support/ShippedGame.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

using Ambiance::AmbianceController;
using Ambiance::AmbianceDef;
using Ambiance::AmbianceTemplateSpawner;
using AmbianceRef = engine::AssetRef<AmbianceDef>;

class ShippedAmbiancesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = testing_support::StartShippedGame(folder.Path());
        ASSERT_TRUE(game);
        scene = &game->GetScene();
        core = scene->FindComponent<CoreController>();
        controller = AmbianceController::Instance();
        ASSERT_TRUE(core && controller && controller->ambiancesDef);
        scene->FindComponents(spawners, true);
        ASSERT_FALSE(spawners.empty());
        Frame();
    }
    void TearDown() override { game.reset(); }

    void Frame() { game->App().Step(1.0 / 60); }
    /// Warms level `level` up and runs two frames (the first places the decorations,
    /// the second has destroyed what the first gave back).
    void WarmTo(int level)
    {
        core->Warmup(level);
        Frame();
        Frame();
    }
    const std::vector<AmbianceRef>& Shipped() const { return controller->ambiancesDef->GetAmbiancesList(); }
    /// The ambiance a level index selects.
    const AmbianceRef& OfLevel(int level) const
    {
        const int count = static_cast<int>(Shipped().size());
        return Shipped()[static_cast<size_t>((level / controller->changeAmbianceSectionCount) % count)];
    }
    static std::string TemplateName(const AmbianceDef& def, const std::string& id)
    {
        const Ambiance::SpecialTemplateDef* st = def.GetSpecialTemplate(id);
        return st && st->template_ ? st->template_->GetName() : std::string("none");
    }
    static std::string Shown(const AmbianceTemplateSpawner* s)
    {
        const engine::Node* i = s->CurrentInstance();
        return i ? i->GetObject().GetName() : std::string("none");
    }
    static std::string TemplateId(const AmbianceTemplateSpawner* s) { return s->TemplateId(); }

    testing_support::TempDataFolder folder;
    std::unique_ptr<engine::DesktopApp> game;
    engine::Scene* scene = nullptr;
    CoreController* core = nullptr;
    AmbianceController* controller = nullptr;
    std::vector<AmbianceTemplateSpawner*> spawners;
};

/// Every shipped ambiance, and its fire variant, sets the sky, the fog, the lights and
/// a colour for every special material (one left out would keep the previous ambiance's), and
/// names a decoration for every spawner of the scene; no two look alike.
TEST_F(ShippedAmbiancesTest, EveryAmbianceAppliesAllItsColoursAndDecorations)
{
    ASSERT_GE(Shipped().size(), 7u);
    std::set<std::string> ids;
    for (const AmbianceTemplateSpawner* s : spawners) ids.insert(TemplateId(s));
    EXPECT_GE(ids.size(), 2u);

    // The first level's ambiance keeps the scene's own lights: those come back after
    // an ambiance with lights of its own.
    const engine::Light* sun = scene->FindComponent<engine::Light>();
    ASSERT_NE(sun, nullptr);
    ASSERT_EQ(controller->CurrentAmbiance().Get(), Shipped().front().Get());
    ASSERT_EQ(Shipped().front()->lightColor.a, 0.0f);
    const glm::vec4 sceneLight = sun->color, sceneAmbient = engine::RenderSettings::ambientLight;

    engine::LogCapture log;
    std::vector<glm::vec4> looks;
    std::vector<AmbianceRef> order(Shipped().begin(), Shipped().end());
    order.push_back(Shipped().front());  // back to the scene's lights
    for (const AmbianceRef& base : order) {
        ASSERT_TRUE(base);
        SCOPED_TRACE(base.Path());
        for (const std::string& id : ids) {
            SCOPED_TRACE(id);
            EXPECT_NE(TemplateName(*base, id), "none");
        }
        for (bool fire : {false, true}) {
            if (fire && !base->fireAmbiance) continue;
            const AmbianceDef& def = fire ? *base->fireAmbiance : *base;
            SCOPED_TRACE(fire ? "fire" : "base");
            controller->TryAmbiance(base, fire);
            EXPECT_EQ(controller->CurrentAmbiance().Get(), base.Get());
            EXPECT_EQ(engine::RenderSettings::fogColor, def.fogColor);
            EXPECT_EQ(controller->SkyMat()->GetColor("_SkyColor1"), def.skyColor1);
            EXPECT_EQ(controller->SkyMat()->GetColor("_SkyColor2"), def.skyColor2);
            EXPECT_EQ(controller->SkyMat()->GetColor("_SkyColor3"), def.skyColor3);
            EXPECT_EQ(sun->color, def.lightColor.a > 0 ? def.lightColor : sceneLight);
            EXPECT_EQ(engine::RenderSettings::ambientLight, def.ambientLight.a > 0 ? def.ambientLight : sceneAmbient);
            for (const Ambiance::SpecialMatDef& sm : controller->ambiancesDef->specialsMatRef) {
                SCOPED_TRACE(sm.id);
                const Ambiance::SpecialColorDef* sc = def.GetSpecialColor(sm.id);
                ASSERT_NE(sc, nullptr);
                EXPECT_EQ(controller->GetSpecialMat(sm.id)->Color(), sc->color);
            }
        }
        if (looks.size() < Shipped().size())
            looks.push_back(base->skyColor2 + base->GetSpecialColor("ground")->color * 2.0f);
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const glm::vec4 d = glm::abs(looks[i] - looks[j]);
            EXPECT_GT(d.r + d.g + d.b, 0.3f) << Shipped()[i].Path() << " and " << Shipped()[j].Path();
        }
}

/// Level after level the ambiance changes in turn; each spawner shows the current
/// ambiance's decoration, outside the walkable tiles, without a collider, and nothing
/// of the previous ambiance is left. The same ambiance again keeps its decorations.
TEST_F(ShippedAmbiancesTest, DecorationsFollowTheLevelAroundItsGroundAndLeaveNothingBehind)
{
    const int count = static_cast<int>(Shipped().size());
    std::set<std::string> previous;
    for (int level = 0; level <= count; ++level) {
        SCOPED_TRACE(level);
        WarmTo(level);
        const AmbianceRef& expected = OfLevel(level);
        ASSERT_EQ(controller->CurrentAmbiance().Get(), expected.Get());

        std::set<std::string> shown;
        for (const AmbianceTemplateSpawner* s : spawners) {
            EXPECT_EQ(Shown(s), TemplateName(*expected, TemplateId(s)));
            EXPECT_EQ(s->GetNode().Children().size(), 1u);
            shown.insert(Shown(s));
            std::vector<engine::Collider*> colliders;
            if (s->CurrentInstance()) s->CurrentInstance()->GetObject().GetComponentsInChildren(colliders, true);
            EXPECT_TRUE(colliders.empty());
        }
        // Names of the previous ambiance's decorations not shown now are gone.
        for (const std::string& name : previous)
            if (!shown.count(name)) {
                EXPECT_EQ(scene->Find(name), nullptr) << name;
            }
        previous = shown;

        // Every decoration stands outside every tile of the ground.
        const GroundGenerator* ground = core->CurrentSection()->Ground();
        ASSERT_NE(ground, nullptr);
        const float half = core->CoreDef()->ground.tilesSize * 0.5f;
        for (const AmbianceTemplateSpawner* s : spawners) {
            const glm::vec3 p = s->CurrentInstance()->Position();
            for (const engine::Node* tile : ground->GetNode().Children()) {
                if (!tile->GetObject().GetComponent<GroundTileTemplate>()) continue;
                const glm::vec3 d = glm::abs(p - tile->Position());
                EXPECT_TRUE(d.x > half || d.z > half) << s->GetObject().GetName();
            }
        }
    }

    // The same ambiance warmed up again keeps every instance where it is.
    std::vector<const engine::Node*> before;
    for (const AmbianceTemplateSpawner* s : spawners) before.push_back(s->CurrentInstance());
    WarmTo(count);
    for (size_t i = 0; i < spawners.size(); ++i) EXPECT_EQ(spawners[i]->CurrentInstance(), before[i]);
}

/// The building and enemy effects take the ambiance's dust, debris and sparks colours,
/// and follow a change of ambiance.
TEST_F(ShippedAmbiancesTest, EffectParticlesTakeTheAmbianceColours)
{
    std::vector<engine::ContentError> errors;
    std::vector<engine::Object*> effects;
    for (const char* path : {"templates/fx/BuildingHit.json", "templates/fx/BuildingCollapse.json",
                             "templates/fx/EnemyHit.json", "templates/fx/EnemyDeath.json"}) {
        engine::Object* tmpl = engine::Assets::LoadTemplate(path, &errors);
        ASSERT_TRUE(tmpl && errors.empty()) << path;
        effects.push_back(engine::Instantiate(tmpl));
    }
    struct Expect {
        const char* object;
        const char* id;
    };
    const Expect expects[] = {
        {"Debris", "debris"}, {"Dust", "dust"}, {"Chunks", "debris"}, {"Sparks", "sparks"}, {"Puff", "dust"}};
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        WarmTo(level);
        for (const Expect& e : expects) {
            SCOPED_TRACE(e.object);
            int checked = 0;
            for (engine::Object* fx : effects) {
                std::vector<engine::ParticleSystem*> systems;
                fx->GetComponentsInChildren(systems, true);
                for (const engine::ParticleSystem* ps : systems) {
                    if (ps->GetObject().GetName() != e.object) continue;
                    EXPECT_EQ(ps->startColor, OfLevel(level)->GetSpecialColor(e.id)->color);
                    ++checked;
                }
            }
            EXPECT_GE(checked, 1);
        }
    }
}

/// The levels AmbiancesDef names are played with the fire variant of their ambiance:
/// the sky, fog and special colours come from it, while CurrentAmbiance (and with it
/// the decorations) stays the base one. Other levels of that ambiance are not on fire.
TEST_F(ShippedAmbiancesTest, TheFireLevelsShowTheFireVariant)
{
    const Ambiance::AmbiancesDef& def = *controller->ambiancesDef;
    int fireShown = 0;
    for (int level = 0; level < 64; ++level) {
        const AmbianceRef& base = OfLevel(level);
        if (!base->fireAmbiance) continue;
        SCOPED_TRACE(level);
        core->Warmup(level);
        EXPECT_EQ(controller->CurrentAmbiance().Get(), base.Get());
        const AmbianceDef& shown = def.IsFireLevel(level) ? *base->fireAmbiance : *base;
        EXPECT_EQ(engine::RenderSettings::fogColor, shown.fogColor);
        EXPECT_EQ(controller->GetSpecialMat("ground")->Color(), shown.GetSpecialColor("ground")->color);
        if (def.IsFireLevel(level)) ++fireShown;
    }
    // The shipped list names at least one level of an ambiance that has a fire variant.
    EXPECT_GE(fireShown, 1);
}

}  // namespace
