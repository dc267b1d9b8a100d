/*
 * Builds the world the ambiance tests run in: reference materials, ambiance definitions and
 * controllers, all made in code. Each Add method stores its asset under a content path together
 * with its type, and Author later resolves such paths when it reads JSON fields. This sets the
 * order of calls: materials and ambiances first, then AddAmbiancesDef, which refers to both, then
 * MakeController.
 */
#include "AmbianceFixture.h"

#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"

namespace ambiance_test {

// Time and RenderSettings are global, so they are reset here and again in the destructor to keep
// one test's values out of the next.
AmbianceTest::AmbianceTest()
{
    engine::Time::Reset();
    engine::RenderSettings::Reset();
    skyRef = AddMaterial("Sky", "Sky", {{"_SkyColor1", Rgb(1, 1, 1)}});
    groundRef = AddMaterial("GroundRef", "Lit",
                            {{"_Color", Rgb(0.5f, 0.5f, 0.5f)},
                             {"_ColorAdd", glm::vec4(0.0f)},
                             {"_EmissionColor", Rgb(0, 0, 0)},
                             {"_TintColor", Rgb(1, 1, 1)}});
    wallRef = AddMaterial("WallRef", "Lit", {{"_Color", Rgb(0.8f, 0.8f, 0.8f)}});
}

AmbianceTest::~AmbianceTest()
{
    engine::RenderSettings::Reset();
    engine::Time::Reset();
}

std::shared_ptr<engine::MaterialAsset> AmbianceTest::AddMaterial(const std::string& name, const std::string& shader,
                                                                 std::map<std::string, glm::vec4> colors)
{
    auto m = std::make_shared<engine::MaterialAsset>();
    m->name = name;
    m->shader = shader;
    m->colors = std::move(colors);
    assets["materials/" + name + ".json"] = {m, &engine::TypeOf<engine::MaterialAsset>()};
    return m;
}

std::shared_ptr<AmbianceDef> AmbianceTest::AddAmbiance(const std::string& name, glm::vec4 sky, glm::vec4 fog)
{
    auto a = std::make_shared<AmbianceDef>();
    a->skyColor1 = sky;
    // The factor scales alpha too: a sky of (0.4, 0, 0, 1) gives (0.2, 0, 0, 0.5) here.
    a->skyColor2 = sky * 0.5f;
    a->skyColor3 = sky * 0.25f;
    a->fogColor = fog;
    assets["defs/ambiances/" + name + ".json"] = {a, &engine::TypeOf<AmbianceDef>()};
    return a;
}

AmbianceRef AmbianceTest::Amb(const std::string& name) const
{
    const std::string path = "defs/ambiances/" + name + ".json";
    // The map holds untyped pointers and this cast checks nothing, so the path must belong to an
    // ambiance. An unknown name makes at() throw.
    return AmbianceRef(std::static_pointer_cast<const AmbianceDef>(assets.at(path).first), path);
}

void AmbianceTest::AddAmbiancesDef(const std::string& ambianceNamesJson, std::vector<engine::ContentError>* errors)
{
    auto defs = std::make_shared<AmbiancesDef>();
    std::string list;
    // Turns each name into a quoted path, so ["A0"] becomes "defs/ambiances/A0.json".
    for (const auto& name : engine::Json::parse(ambianceNamesJson))
        list += (list.empty() ? "\"" : ", \"") + std::string("defs/ambiances/") + name.get<std::string>() + ".json\"";
    Author(*defs, R"({"ambiances": [)" + list + R"(], "specialsMatRef": [
        {"id": "ground", "materialRef": "materials/GroundRef.json"},
        {"id": "wall", "materialRef": "materials/WallRef.json"}]})",
           errors);
    // Registered even after read errors, so a test can still build a controller over a refused
    // list.
    assets["defs/Ambiances.json"] = {defs, &engine::TypeOf<AmbiancesDef>()};
}

AmbianceController* AmbianceTest::MakeController(const std::string& fieldsJson)
{
    engine::Object* o = scene.CreateObject("Ambiance");
    // Creation waits while the object is inactive, which leaves time to set the fields before it
    // reads them.
    o->SetActive(false);
    auto* controller = o->AddComponent<AmbianceController>();
    Author(*controller, fieldsJson);
    o->SetActive(true);
    return controller;
}

void AmbianceTest::Steps(int frames)
{
    // Each step is one frame of a sixtieth of a second; objects passed to Destroy go at the end of
    // such a frame.
    for (int i = 0; i < frames; ++i) app.Step(1.0 / 60.0);
}

}  // namespace ambiance_test
