// Materials: properties and keywords, copies that share nothing, and materials
// authored as content and shared by the renderers naming them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Screenshot.h"
#include "tests/support/TempContentTest.h"

namespace engine_test {

// Checks that a material hands back what was set on it, that copying cuts the tie to its source,
// and that content files turn into materials, textures and scene settings or into exact error
// texts. This record drives the reflected reader, writer and cloner over string-keyed maps with no
// material in between. The tests on files first write JSON into the fixture's content directory,
// then load it by a path relative to that directory and pass a list that gathers the errors.
// Render settings are global, so the test that loads them resets them before and after.
struct TestMapRecord {
    std::map<std::string, float> weights;
    std::map<std::string, std::vector<int>> lists;
    template <class F>
    static void Reflect(F& f)
    {
        // The string is both the JSON key and the first step of an error path: a bad value under
        // "a" is reported at /weights/a.
        f.Field("weights", &TestMapRecord::weights);
        f.Field("lists", &TestMapRecord::lists);
    }
};

namespace {

using engine::Material;

TEST(MaterialTest, PropertiesKeywordsAndTheirDefaults)
{
    // A new material holds no properties, yet reading one is allowed: a missing colour reads as
    // white with alpha 1, a missing float as 0 and a missing texture as null. Callers that must
    // tell "unset" from "set to the default" have to ask HasProperty.
    Material m("Lit");
    EXPECT_FALSE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetFloat("_Glossiness", 0.25f);
    m.SetTexture("_MainTex", std::make_shared<engine::Texture>());
    m.EnableKeyword("_EMISSION");
    for (const char* p : {"_Color", "_Glossiness", "_MainTex"}) EXPECT_TRUE(m.HasProperty(p)) << p;
    EXPECT_FALSE(m.HasProperty("_EMISSION"));  // a keyword is not a property
    // Names are matched by case, so "_color" stays unset although "_Color" was set.
    EXPECT_FALSE(m.HasProperty("_color"));
    // Color() is a short way to read the "_Color" property.
    EXPECT_EQ(m.Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(MaterialTest, ACopySharesNoPropertyWithItsSource)
{
    Material source("Lit");
    source.name = "Enemy";
    source.renderQueue = 2450;
    source.SetColor("_Color", {0, 1, 0, 1});
    source.SetFloat("_Cutoff", 0.5f);
    source.EnableKeyword("_EMISSION");

    Material copy(source);
    // The id is the one thing a copy must not take over: the renderer tells materials apart by it,
    // so a shared id would mix up two materials whose contents later differ.
    EXPECT_NE(copy.Id(), source.Id());
    EXPECT_EQ(copy.shader, "Lit");
    EXPECT_EQ(copy.name, "Enemy");
    EXPECT_EQ(copy.renderQueue, 2450);
    EXPECT_EQ(copy.Color(), source.Color());
    EXPECT_TRUE(copy.IsKeywordEnabled("_EMISSION"));

    // Each kind of edit is tried on the copy: overwriting a colour and a float, adding a property
    // the source lacks, and turning a keyword off. The source must show none of them.
    copy.SetColor("_Color", {1, 1, 0, 1});
    copy.SetFloat("_Cutoff", 0.9f);
    copy.SetColor("_TintColor", {1, 1, 1, 0.5f});
    copy.DisableKeyword("_EMISSION");
    EXPECT_EQ(source.Color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(source.GetFloat("_Cutoff"), 0.5f);
    EXPECT_FALSE(source.HasProperty("_TintColor"));
    EXPECT_TRUE(source.IsKeywordEnabled("_EMISSION"));

    // Assignment copies contents but keeps identity; edits change the version.
    Material target;
    // Both are read before the assignment, since afterwards there is nothing left to compare with.
    std::uint64_t id = target.Id(), version = target.Version();
    target = source;
    EXPECT_EQ(target.Id(), id);
    EXPECT_GT(target.Version(), version);
    // Read again so that the next check measures the single SetFloat, not the assignment before
    // it.
    version = target.Version();
    target.SetFloat("_Cutoff", 0.1f);
    EXPECT_GT(target.Version(), version);
    EXPECT_EQ(source.GetFloat("_Cutoff"), 0.5f);
}

TEST(MaterialTest, StringKeyedMapsReadWriteAndCloneAsJsonObjects)
{
    engine::ReadContext rc;
    TestMapRecord r;
    // The keys arrive as b, a, but std::map keeps them sorted, which is why the text written below
    // starts with "a" and can be compared as a whole.
    engine::ReadFields(r, engine::Json::parse(R"({"weights": {"b": 2, "a": 0.5}, "lists": {"x": [1, 2]}})"), rc);
    ASSERT_TRUE(rc.Ok());
    EXPECT_EQ(r.weights, (std::map<std::string, float>{{"a", 0.5f}, {"b", 2.0f}}));
    EXPECT_EQ(r.lists.at("x"), (std::vector<int>{1, 2}));
    // Element types survive the round trip: the float 2 is written as 2.0, while the ints in the
    // list stay 1 and 2.
    EXPECT_EQ(engine::ToJsonText(r), R"({"weights":{"a":0.5,"b":2.0},"lists":{"x":[1,2]}})");

    engine::ReadContext bad;
    TestMapRecord r2;
    engine::ReadFields(r2, engine::Json::parse(R"({"weights": {"a": "heavy"}, "lists": [1]})"), bad);
    // Reading goes on after the first bad field, so one pass reports both. A bad value is located
    // by its map key, a field of the wrong kind by the field alone.
    ASSERT_EQ(bad.errors.size(), 2u);
    EXPECT_EQ(bad.errors[0].path, "/weights/a");
    EXPECT_EQ(bad.errors[0].message, "expected a number, found a string");
    EXPECT_EQ(bad.errors[1].path, "/lists");
    EXPECT_EQ(bad.errors[1].message, "expected an object, found an array");

    TestMapRecord copy;
    // A key the source does not have: it must be gone after the clone, which shows that the map is
    // replaced and not merged.
    copy.weights["stale"] = 1;
    engine::CloneContext cc;
    engine::CloneValue(r, copy, cc);
    EXPECT_EQ(copy.weights, r.weights);
}

namespace fs = std::filesystem;

class MaterialAssetTest : public tftest::TempContentTest {
protected:
    // As a member it is built after the base fixture and destroyed before it, so it is alive for
    // the whole of each test.
    engine::LogCapture log;
};

// Its colour and glossiness differ from what an unset property reads as (white and 0), so a field
// dropped in loading cannot pass unnoticed.
const char* kRed = R"({"$type": "MaterialAsset", "shader": "Lit", "colors": {"_Color": [1, 0, 0, 1]},
  "floats": {"_Glossiness": 0.2}, "keywords": ["_EMISSION"], "renderQueue": 2100})";

TEST_F(MaterialAssetTest, AMaterialFileBuildsOneSharedMaterial)
{
    Write("materials/Red.json", kRed);
    std::vector<engine::ContentError> errors;
    auto asset = engine::Assets::Load<engine::MaterialAsset>("materials/Red.json", &errors);
    // The error list may be empty even on failure, so it is checked before its first entry is
    // printed.
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].ToString());
    const Material& m = *asset->SharedMaterial();
    EXPECT_EQ(m.shader, "Lit");
    EXPECT_EQ(m.Color(), glm::vec4(1, 0, 0, 1));
    // 0.2 has no exact binary form, hence the tolerant comparison; the colour's ones and zeros are
    // exact.
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.renderQueue, 2100);
    // Repeated calls give the same object, which is what lets renderers share it, while
    // CreateMaterial gives a separate one with equal contents.
    EXPECT_EQ(asset->SharedMaterial(), asset->SharedMaterial());
    auto own = asset->CreateMaterial();
    EXPECT_NE(own.get(), asset->SharedMaterial().get());
    EXPECT_EQ(own->Color(), m.Color());
}

TEST_F(MaterialAssetTest, BrokenMaterialsNameTheFileAndThePath)
{
    Write("materials/Bad.json", R"({"$type": "MaterialAsset", "shader": "Glow"})");
    Write("materials/BadColor.json", R"({"$type": "MaterialAsset", "colors": {"_Color": [1, 0, 0]}})");
    std::vector<engine::ContentError> errors;
    // Both loads append to one list, so the texts below come in the order of the calls. BadColor
    // gives three numbers where a colour needs four, and its message adds the JSON path within the
    // file.
    EXPECT_FALSE(engine::Assets::Load<engine::MaterialAsset>("materials/Bad.json", &errors));
    EXPECT_FALSE(engine::Assets::Load<engine::MaterialAsset>("materials/BadColor.json", &errors));
    EXPECT_EQ(
        Texts(errors),
        (std::vector<std::string>{
            dir + "/materials/Bad.json: unknown shader \"Glow\"; expected one of Lit, Transparent, Sky, Unlit, Shadow, "
                  "Particles, Lines, UI",
            dir + "/materials/BadColor.json: /colors/_Color: expected an array of 4 numbers, found an array"}));
}

TEST_F(MaterialAssetTest, AMaterialNamesItsTexturesByFile)
{
    // WritePng is given a plain path rather than going through the fixture's Write, so the
    // directory is made first.
    std::filesystem::create_directories(dir + "/textures");
    // Two by two pixels of four bytes each make the 16 bytes; the same bytes must come back from
    // the loaded texture.
    const std::vector<std::uint8_t> dot = {255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0};
    ASSERT_TRUE(engine::WritePng(dir + "/textures/dot.png", dot, 2, 2));
    // The chain has three links: the material names this JSON file, which names the image. Both
    // names are relative to the content directory, unlike the path given to WritePng.
    Write("textures/dot.json", R"({"$type": "TextureAsset", "file": "textures/dot.png"})");
    Write("materials/Dots.json",
          R"({"$type": "MaterialAsset", "shader": "Particles", "textures": {"_MainTex": "textures/dot.json"}})");
    Write("materials/NoDots.json",
          R"({"$type": "MaterialAsset", "shader": "Particles", "textures": {"_MainTex": "textures/none.json"}})");
    std::vector<engine::ContentError> errors;
    auto asset = engine::Assets::Load<engine::MaterialAsset>("materials/Dots.json", &errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0].ToString());
    // The texture must reach the shared material and a created one alike.
    for (const std::shared_ptr<Material>& m : {asset->SharedMaterial(), asset->CreateMaterial()}) {
        std::shared_ptr<const engine::Texture> t = m->GetTexture("_MainTex");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, 2);
        EXPECT_EQ(t->rgba, dot);
    }

    EXPECT_FALSE(engine::Assets::Load<engine::MaterialAsset>("materials/NoDots.json", &errors));
    // Calling back() on an empty vector is undefined, so this has to stop the test. The last entry
    // is taken because it is the one that names the material and the property.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().ToString(),
              dir + "/materials/NoDots.json: /textures/_MainTex: cannot load TextureAsset \"textures/none.json\"");
}

TEST_F(MaterialAssetTest, RenderersNamingOneFileShareItsMaterialUntilOneAsksForItsOwn)
{
    Write("materials/Red.json", kRed);
    Write("scene.json", R"({"$type": "Scene", "objects": [
      {"name": "A", "components": [{"$type": "MeshFilter", "primitive": "box", "size": [1, 2, 1]},
                                   {"$type": "MeshRenderer", "materials": ["materials/Red.json"], "castShadows": true}]},
      {"name": "B", "components": [{"$type": "MeshFilter", "primitive": "box", "size": [1, 2, 1]},
                                   {"$type": "MeshRenderer", "materials": ["materials/Red.json"]}]}]})");
    engine::Application app;
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(engine::Assets::LoadScene("scene.json", app.GetScene(), &errors))
        << (errors.empty() ? "" : errors[0].ToString());
    auto* a = app.GetScene().Find("A")->GetComponent<engine::MeshRenderer>();
    auto* b = app.GetScene().Find("B")->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->castShadows);
    EXPECT_FALSE(b->castShadows);
    // Needed before the comparison below, since two null pointers would also be equal.
    ASSERT_NE(a->SharedMaterial(), nullptr);
    EXPECT_EQ(a->SharedMaterial(), b->SharedMaterial());
    // Equal primitive and size give one mesh object, so the two can fall into one batch.
    EXPECT_EQ(a->GetComponent<engine::MeshFilter>()->GetMesh(), b->GetComponent<engine::MeshFilter>()->GetMesh());
    EXPECT_EQ(a->GetBounds().Size(), glm::vec3(1, 2, 1));

    // The first call gives this renderer its own copy and later calls return that copy; from here
    // on edits through it no longer reach B.
    Material* own = a->GetMaterial();
    EXPECT_EQ(a->GetMaterial(), own);  // made once
    EXPECT_NE(own, b->SharedMaterial());
    own->SetColor({0, 0, 1, 1});
    EXPECT_EQ(b->SharedMaterial()->Color(), glm::vec4(1, 0, 0, 1));

    // A copy of a renderer shares the source's materials.
    engine::Object* copy = engine::Instantiate(&b->GetObject());
    EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>()->SharedMaterial(), b->SharedMaterial());
}

TEST_F(MaterialAssetTest, ASceneSetsFogAmbientAndItsSkyMaterial)
{
    Write("materials/Sky.json", R"({"$type": "MaterialAsset", "shader": "Sky",
      "colors": {"_SkyColor1": [0, 0, 1, 1], "_SkyColor2": [1, 1, 1, 1], "_SkyColor3": [1, 0.5, 0, 1]}})");
    Write("scene.json", R"({"$type": "Scene", "objects": [{"name": "Look", "components": [
      {"$type": "SceneRenderSettings", "fogEnabled": true, "fogStart": 10, "fogEnd": 40,
       "fogColor": [1, 1, 1, 1], "skybox": "materials/Sky.json"}]}]})");
    // Clears whatever an earlier test in the same process left in the global settings, so that the
    // values checked can only come from the scene.
    engine::RenderSettings::Reset();
    engine::Application app;
    std::vector<engine::ContentError> errors;
    ASSERT_TRUE(engine::Assets::LoadScene("scene.json", app.GetScene(), &errors))
        << (errors.empty() ? "" : errors[0].ToString());
    // No frame has been stepped yet: loading the scene is enough to apply its settings.
    EXPECT_TRUE(engine::RenderSettings::fogEnabled);
    EXPECT_EQ(engine::RenderSettings::fogStart, 10.0f);
    EXPECT_EQ(engine::RenderSettings::fogEnd, 40.0f);
    EXPECT_EQ(engine::RenderSettings::fogColor, glm::vec4(1.0f));
    ASSERT_TRUE(engine::RenderSettings::skybox);
    EXPECT_EQ(engine::RenderSettings::skybox->shader, "Sky");
    EXPECT_EQ(engine::RenderSettings::skybox->GetColor("_SkyColor3"), glm::vec4(1, 0.5f, 0, 1));
    engine::RenderSettings::Reset();
    EXPECT_FALSE(engine::RenderSettings::skybox);
}

TEST_F(MaterialAssetTest, UnknownPrimitivesAndAuthoredRunTimeFieldsAreRefused)
{
    Write("templates/T.json", R"({"$type": "Template", "root": {"name": "T", "components": [
      {"$type": "MeshFilter", "primitive": "cube"},
      {"$type": "MeshRenderer", "sharedMaterials": ["materials/Red.json"]}]}})");
    std::vector<engine::ContentError> errors;
    // One bad component does not hide the next: both are reported, in component order. The
    // sharedMaterials entry is refused as a field, and the file it names, which this test never
    // writes, draws no complaint of its own. Scenes author the field "materials" instead.
    EXPECT_EQ(engine::Assets::LoadTemplate("templates/T.json", &errors), nullptr);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  dir + "/templates/T.json: /root/components/0/primitive: unknown value \"cube\"; expected one of box, "
                        "sphere, capsule, cylinder, cone, plane, quad, none",
                  dir + "/templates/T.json: /root/components/1/sharedMaterials/0: this field cannot be authored"}));
}

}  // namespace
}  // namespace engine_test
