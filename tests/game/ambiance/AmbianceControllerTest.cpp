/*
 * Checks how AmbianceController picks an ambiance from an index and writes it into the sky, the
 * fog and the special materials. The tests register definitions through the fixture, create a
 * controller over them, call SetAmbianceIndex and then read the results from the controller's
 * material copies and the global RenderSettings. Counting OnAmbianceChange events tells a real
 * application from a call that was skipped. Definitions have to be registered before the
 * controller is made, because its fields resolve to them by path. The last test needs no
 * controller and checks the fire-level rule of AmbiancesDef alone.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AmbianceFixture.h"
#include "engine/render/RenderSettings.h"

namespace ambiance_test {
namespace {

using Strings = std::vector<std::string>;

// {0} takes the ambiance name and {1} the special material id. The trailing space is part of the
// message and is checked below.
const std::string kUndefinedFormat =
    "Ambiance {0} is trying to set undefined special material {1}. Please check ambiance or define it in "
    "AmbianceController ";

// Adds numbered ambiances to the fixture, so that a test can state its expectation as a position
// in the list.
class AmbianceControllerTest : public AmbianceTest {
protected:
    // Ambiances A0..A<count-1>, each with its own sky and fog, and a controller over them.
    AmbianceController* MakeWithAmbiances(int count)
    {
        // Builds the JSON list of names: a count of 2 gives ["A0", "A1"]. The red of the sky and
        // the blue of the fog rise by 0.1 per ambiance, 0.1 for A0 and 0.2 for A1, so the fog
        // colour alone shows which one was applied.
        std::string names;
        // A test may call this several times; entries left from an earlier call would shift the
        // positions that Applied returns.
        defs.clear();
        for (int i = 0; i < count; ++i) {
            const float f = 0.1f * static_cast<float>(i + 1);
            defs.push_back(AddAmbiance("A" + std::to_string(i), Rgb(f, 0, 0), Rgb(0, 0, f)));
            names += (i ? ", \"A" : "\"A") + std::to_string(i) + "\"";
        }
        AddAmbiancesDef("[" + names + "]");
        return MakeController();
    }
    // Finds the current ambiance in defs by address, not by colour. The result is -1 when nothing
    // is current or when the current one was added outside MakeWithAmbiances.
    int Applied(const AmbianceController* c) const
    {
        for (size_t i = 0; i < defs.size(); ++i)
            if (c->CurrentAmbiance().Get() == defs[i].get()) return static_cast<int>(i);
        return -1;
    }

    // Same order as the list given to the controller, so position i here is ambiance i there.
    std::vector<std::shared_ptr<AmbianceDef>> defs;
};

TEST_F(AmbianceControllerTest, CopiesTheSkyAndSpecialMaterialsOnCreation)
{
    AddAmbiance("Meadow", Rgb(0, 0, 1), Rgb(1, 1, 1));
    AddAmbiancesDef(R"(["Meadow"])");
    AmbianceController* c = MakeController();

    ASSERT_NE(c->SkyMat(), nullptr);
    // The controller works on a copy, so applying an ambiance cannot change the shared reference
    // material.
    EXPECT_NE(c->SkyMat(), skyRef->SharedMaterial());
    EXPECT_EQ(engine::RenderSettings::skybox, c->SkyMat());
    EXPECT_EQ(c->SkyMat()->shader, "Sky");

    ASSERT_EQ(c->SpecialMats().size(), 2u);
    auto ground = c->GetSpecialMat("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground, groundRef->SharedMaterial());
    // A copy is named after its reference and its id, joined by an underscore.
    EXPECT_EQ(ground->name, "GroundRef_ground");
    EXPECT_EQ(ground->Color(), Rgb(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(c->GetSpecialMat("wall")->name, "WallRef_wall");
    EXPECT_EQ(c->GetSpecialMat("Ground"), nullptr);  // exact comparison
    EXPECT_EQ(c->_debugSkyColorKey(), "debug_sky_color");
}

// One row: the list length, the section count, the index asked for and the position in defs that
// must become current.
struct IndexCase {
    int ambiances;
    int sectionCount;
    int index;
    int expected;
};

TEST_F(AmbianceControllerTest, IndexSelectsTheAmbianceOfItsGroupAndWrapsAround)
{
    // The index is divided by the section count and the quotient wrapped to the list. With 4
    // ambiances and sections of 3, index 11 gives 11 / 3 = 3, and 12 gives 4, which wraps to 0.
    // Index -2 gives 0 because division truncates toward zero, while -3 gives -1, which wraps to
    // 3.
    const IndexCase cases[] = {
        {3, 1, 0, 0},  {3, 1, 1, 1},  {3, 1, 2, 2},  {3, 1, 3, 0}, {3, 1, -1, 2},  // wraps both ways
        {4, 3, 0, 0},  {4, 3, 2, 0},  {4, 3, 3, 1},  {4, 3, 5, 1}, {4, 3, 11, 3},
        {4, 3, 12, 0}, {4, 3, -2, 0}, {4, 3, -3, 3},  // truncating division, then a non-negative modulo
        {3, 0, 2, 2},  {3, -4, 4, 1},                 // a section count below 1 counts as 1
    };
    for (const IndexCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ambiances << " ambiances, section count " << k.sectionCount << ", index "
                                        << k.index);
        AmbianceController* c = MakeWithAmbiances(k.ambiances);
        c->changeAmbianceSectionCount = k.sectionCount;
        // Forcing the reload makes each row independent of the index and flag a new controller
        // starts with.
        c->SetAmbianceIndex(k.index, false, true);
        EXPECT_EQ(Applied(c), k.expected);
        EXPECT_EQ(engine::RenderSettings::fogColor, Amb("A" + std::to_string(k.expected))->fogColor);
        // Removes this row's controller at once, so that the next row does not run beside it.
        engine::DestroyImmediate(&c->GetObject());
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AmbianceControllerTest, SameIndexAndFlagWithoutForceReloadChangesNothing)
{
    auto fire = AddAmbiance("A1Fire", Rgb(1, 0.5f, 0), Rgb(0.9f, 0.2f, 0));
    AmbianceController* c = MakeWithAmbiances(3);
    // Attached to A2, because index 5 over 3 ambiances wraps to 5 mod 3 = 2. It has to follow
    // MakeWithAmbiances, which fills defs.
    defs[2]->fireAmbiance = Amb("A1Fire");
    int events = 0;
    auto sub = c->OnAmbianceChange.Subscribe([&] { ++events; });

    c->SetAmbianceIndex(5, false, true);
    EXPECT_EQ(events, 1);
    c->SkyMat()->SetColor("_SkyColor1", Rgb(0, 1, 0));  // would be overwritten by a re-application

    c->SetAmbianceIndex(5, false, false);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor1"), Rgb(0, 1, 0));

    c->SetAmbianceIndex(5, true, false);  // another fire flag re-applies
    EXPECT_EQ(events, 2);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor1"), fire->skyColor1);
    EXPECT_EQ(Applied(c), 2);

    c->SetAmbianceIndex(5, true, true);  // so does forceReload
    EXPECT_EQ(events, 3);
}

TEST_F(AmbianceControllerTest, FireVariantSuppliesTheColoursWhileTheBaseStaysCurrent)
{
    auto base = AddAmbiance("Desert", Rgb(0.9f, 0.7f, 0.4f), Rgb(0.9f, 0.8f, 0.6f));
    auto fire = AddAmbiance("DesertFire", Rgb(0.5f, 0.1f, 0), Rgb(0.7f, 0.2f, 0.1f));
    base->specialColors = {{"ground", Rgb(0.8f, 0.7f, 0.5f), glm::vec4(0), Rgb(0, 0, 0), {}}};
    fire->specialColors = {{"ground", Rgb(0.6f, 0.3f, 0.1f), glm::vec4(0), Rgb(0.3f, 0.1f, 0), {}}};
    base->fireAmbiance = Amb("DesertFire");
    AddAmbiancesDef(R"(["Desert"])");
    AmbianceController* c = MakeController();

    c->SetAmbianceIndex(0, true, true);
    EXPECT_EQ(c->CurrentAmbiance().Get(), base.get());
    // Both getters name the base even while the fire flag is on; the variant shows only in the
    // colours checked next.
    EXPECT_EQ(c->CurrentAmbianceToUse().Get(), base.get());
    EXPECT_EQ(engine::RenderSettings::fogColor, fire->fogColor);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor1"), fire->skyColor1);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor2"), fire->skyColor2);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor3"), fire->skyColor3);
    EXPECT_EQ(c->GetSpecialMat("ground")->Color(), Rgb(0.6f, 0.3f, 0.1f));

    // The index is the same and no reload is forced, so the changed flag alone brings the base
    // colours back.
    c->SetAmbianceIndex(0, false, false);
    EXPECT_EQ(engine::RenderSettings::fogColor, base->fogColor);
    EXPECT_EQ(c->GetSpecialMat("ground")->Color(), Rgb(0.8f, 0.7f, 0.5f));

    base->TryFire();  // the authoring action applies the variant without touching the flag
    EXPECT_EQ(engine::RenderSettings::fogColor, fire->fogColor);
    EXPECT_EQ(c->CurrentAmbiance().Get(), base.get());
    c->SetAmbianceIndex(0, false, false);  // still the last flag given: nothing happens
    EXPECT_EQ(engine::RenderSettings::fogColor, fire->fogColor);
}

TEST_F(AmbianceControllerTest, ForcedAmbianceIsUsedWhateverTheIndexUntilCleared)
{
    AmbianceController* c = MakeWithAmbiances(3);
    // Added after the controller and absent from its list, so a forced ambiance need not be one
    // that an index can reach.
    auto pinned = AddAmbiance("Pinned", Rgb(0, 1, 1), Rgb(0, 1, 1));
    c->SetAmbianceIndex(1, false, true);

    c->ForceAmbiance(Amb("Pinned"));
    EXPECT_EQ(c->CurrentAmbiance().Get(), pinned.get());
    // The pin holds even though both the index and the wanted ambiance change.
    c->SetAmbianceIndex(2, false, false);
    EXPECT_EQ(c->CurrentAmbiance().Get(), pinned.get());

    c->TryAmbiance(Amb("A0"), false);  // applies once, keeps the pin
    EXPECT_EQ(Applied(c), 0);
    c->SetAmbianceIndex(2, false, true);
    EXPECT_EQ(c->CurrentAmbiance().Get(), pinned.get());

    // An empty reference clears the pin and applies the ambiance of the last index at once, here
    // 2, with no further SetAmbianceIndex call.
    c->ForceAmbiance(AmbianceRef());
    EXPECT_EQ(Applied(c), 2);
}

TEST_F(AmbianceControllerTest, AnEmptyListIsRefusedWhenReadAndTheControllerThenAppliesNothing)
{
    // Passing a vector collects the read errors; without it Author would fail the test on the
    // expected one.
    std::vector<engine::ContentError> errors;
    AddAmbiancesDef("[]", &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "/ambiances must list at least one ambiance");
    AmbianceController* c = MakeController();
    int events = 0;
    auto sub = c->OnAmbianceChange.Subscribe([&] { ++events; });
    c->SetAmbianceIndex(0, false, true);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{"AmbianceController has no ambiance to apply"});
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(c->CurrentAmbiance());

    c->UpdateCameraAmbiance(nullptr);  // nothing current: nothing to re-apply
    EXPECT_EQ(events, 0);
}

TEST_F(AmbianceControllerTest, SpecialColoursFollowTheMaterialsProperties)
{
    auto a = AddAmbiance("Meadow", Rgb(0, 0, 1), Rgb(1, 1, 1));
    // Both entries carry the same add and emission values, so the different results below come
    // from the materials alone: GroundRef has all four colour properties, WallRef only _Color.
    a->specialColors = {
        {"ground", Rgb(0.2f, 0.6f, 0.2f), glm::vec4(0.1f, 0, 0, 0), Rgb(0.3f, 0.3f, 0), {}},
        {"wall", Rgb(0.7f, 0.6f, 0.5f), glm::vec4(0.1f, 0, 0, 0), Rgb(0.3f, 0.3f, 0), {}},
    };
    AddAmbiancesDef(R"(["Meadow"])");
    AmbianceController* c = MakeController();
    c->SetAmbianceIndex(0, false, true);

    auto ground = c->GetSpecialMat("ground");
    EXPECT_EQ(ground->Color(), Rgb(0.2f, 0.6f, 0.2f));
    EXPECT_EQ(ground->GetColor("_TintColor"), Rgb(0.2f, 0.6f, 0.2f));
    EXPECT_EQ(ground->GetColor("_ColorAdd"), glm::vec4(0.1f, 0, 0, 0));
    EXPECT_EQ(ground->GetColor("_EmissionColor"), Rgb(0.3f, 0.3f, 0));
    EXPECT_TRUE(ground->IsKeywordEnabled("_EMISSION"));

    auto wall = c->GetSpecialMat("wall");
    EXPECT_EQ(wall->Color(), Rgb(0.7f, 0.6f, 0.5f));
    EXPECT_TRUE(wall->Keywords().empty());
    EXPECT_FALSE(wall->HasProperty("_TintColor"));
    EXPECT_FALSE(wall->HasProperty("_ColorAdd"));
    EXPECT_FALSE(wall->HasProperty("_EmissionColor"));
    // The references themselves are untouched.
    EXPECT_EQ(groundRef->SharedMaterial()->Color(), Rgb(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(groundRef->SharedMaterial()->IsKeywordEnabled("_EMISSION"));
}

TEST_F(AmbianceControllerTest, SpecialColourWithoutTextureTakesTheReferenceTexture)
{
    auto refTexture = std::make_shared<engine::Texture>();
    // The reference and the controller's copy hold different textures, so comparing pointers shows
    // which one the material ends up with.
    groundRef->SharedMaterial()->SetTexture("_MainTex", refTexture);
    auto a = AddAmbiance("Meadow", Rgb(0, 0, 1), Rgb(1, 1, 1));
    a->specialColors = {{"ground", Rgb(0.2f, 0.6f, 0.2f), glm::vec4(0), Rgb(0, 0, 0), {}}};
    AddAmbiancesDef(R"(["Meadow"])");
    AmbianceController* c = MakeController();
    auto ground = c->GetSpecialMat("ground");
    ground->SetTexture("_MainTex", std::make_shared<engine::Texture>());  // left by an earlier ambiance

    c->SetAmbianceIndex(0, false, true);
    EXPECT_EQ(ground->GetTexture("_MainTex"), refTexture);
}

TEST_F(AmbianceControllerTest, UndefinedSpecialMaterialIsReportedAndSkipped)
{
    auto a = AddAmbiance("Dusk", Rgb(0.2f, 0.1f, 0.4f), Rgb(0.5f, 0.3f, 0.5f));
    // The undefined id comes first, so a coloured wall proves that the loop goes on after
    // reporting it.
    a->specialColors = {
        {"water", Rgb(0, 0, 1), glm::vec4(0), Rgb(0, 0, 0), {}},
        {"wall", Rgb(0.5f, 0.4f, 0.6f), glm::vec4(0), Rgb(0, 0, 0), {}},
    };
    AddAmbiancesDef(R"(["Dusk"])");
    AmbianceController* c = MakeController();
    int events = 0;
    auto sub = c->OnAmbianceChange.Subscribe([&] { ++events; });
    c->SetAmbianceIndex(0, false, true);

    EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{engine::Format(kUndefinedFormat, "Dusk", "water")});
    EXPECT_EQ(log.Texts(engine::LogLevel::Error)[0].back(), ' ');
    // The failed lookup must not leave an empty entry in the map.
    EXPECT_EQ(c->SpecialMats().count("water"), 0u);
    EXPECT_EQ(c->GetSpecialMat("wall")->Color(), Rgb(0.5f, 0.4f, 0.6f));
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor1"), a->skyColor1);
    EXPECT_EQ(events, 1);
}

TEST_F(AmbianceControllerTest, DebugColorsOverrideTheSkyAndSpecials)
{
    auto a = AddAmbiance("Meadow", Rgb(0, 0, 1), Rgb(1, 1, 1));
    a->specialColors = {
        {"ground", Rgb(0.2f, 0.6f, 0.2f), glm::vec4(0), Rgb(0, 0, 0), {}},
        {"wall", Rgb(0.7f, 0.6f, 0.5f), glm::vec4(0), Rgb(0, 0, 0), {}},
    };
    AddAmbiancesDef(R"(["Meadow"])");
    AmbianceController* c = MakeController();
    const glm::vec4 magenta = Rgb(1, 0, 1);
    // The sky has a reserved key in the same map that holds the overrides for special material
    // ids.
    c->debugColors[c->_debugSkyColorKey()] = Rgb(1, 1, 0);
    c->debugColors["ground"] = magenta;
    c->debugColors["wall"] = magenta;
    c->GetSpecialMat("ground")->SetTexture("_MainTex", std::make_shared<engine::Texture>());
    c->SetAmbianceIndex(0, false, true);

    for (const char* k : {"_SkyColor1", "_SkyColor2", "_SkyColor3"}) EXPECT_EQ(c->SkyMat()->GetColor(k), Rgb(1, 1, 0));
    auto ground = c->GetSpecialMat("ground");
    for (const char* k : {"_TintColor", "_ColorAdd", "_EmissionColor"}) EXPECT_EQ(ground->GetColor(k), magenta);
    // An override also clears the texture, which would otherwise tint the flat debug colour.
    EXPECT_EQ(ground->GetTexture("_MainTex"), nullptr);
    // Still the reference's grey and not the ambiance's green: a special material with a debug
    // colour skips its ambiance colours altogether.
    EXPECT_EQ(ground->Color(), Rgb(0.5f, 0.5f, 0.5f));  // the main colour is not overridden
    EXPECT_FALSE(ground->IsKeywordEnabled("_EMISSION"));
    // Properties the material lacks are not added by an override.
    auto wall = c->GetSpecialMat("wall");
    EXPECT_FALSE(wall->HasProperty("_TintColor"));
    EXPECT_FALSE(wall->HasProperty("_EmissionColor"));

    c->debugColors.clear();
    // Re-applies the current ambiance although index and flag are unchanged, and accepts a null
    // camera. With the overrides gone, the ambiance's own colours come through.
    c->UpdateCameraAmbiance(nullptr);
    EXPECT_EQ(c->SkyMat()->GetColor("_SkyColor1"), a->skyColor1);
    EXPECT_EQ(ground->Color(), Rgb(0.2f, 0.6f, 0.2f));
}

TEST(AmbiancesDefTest, FireLevelsAreTheListedIndicesOrTheirRepeatingPattern)
{
    struct Case {
        const char* name;
        std::vector<int> levels;
        int period;
        std::vector<int> fire;  // of levels 0..11
    };
    // With a positive period, a level counts when its remainder is listed: for {1} and 4, levels
    // 1, 5 and 9 all leave 1. An entry of 6 can never match, since remainders stop at 3. With a
    // zero or negative period the level itself must be listed.
    const Case cases[] = {
        {"no list: no fire level", {}, 0, {}},
        {"no list with a period", {}, 4, {}},
        {"indices as they stand", {1, 5}, 0, {1, 5}},
        {"a pattern of 4", {1}, 4, {1, 5, 9}},
        {"a pattern entry beyond the period never matches", {1, 6}, 4, {1, 5, 9}},
        {"a negative period is no period", {3}, -2, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AmbiancesDef def;
        def.fireLevels = c.levels;
        def.fireLevelsPeriod = c.period;
        std::vector<int> fire;
        // Twelve levels cover three full rounds of the period of 4.
        for (int level = 0; level < 12; ++level)
            if (def.IsFireLevel(level)) fire.push_back(level);
        EXPECT_EQ(fire, c.fire);
        // A negative level is never a fire level, with or without a period.
        EXPECT_FALSE(def.IsFireLevel(-1));
    }
}

}  // namespace
}  // namespace ambiance_test
