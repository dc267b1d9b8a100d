#pragma once
// Shared set-up of the ambiance tests: a running application with its scene, a log
// capture, and definitions built in code. Assets made here are known by path to
// Author, which sets a record's or component's authored fields from JSON (private
// ones included) the way content does.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MaterialAsset.h"
#include "game/ambiance/AmbianceController.h"
#include "game/ambiance/AmbianceDef.h"
#include "game/ambiance/AmbiancesDef.h"

namespace ambiance_test {

using Ambiance::AmbianceController;
using Ambiance::AmbianceDef;
using Ambiance::AmbiancesDef;
using AmbianceRef = engine::AssetRef<AmbianceDef>;

inline glm::vec4 Rgb(float r, float g, float b)
{
    return glm::vec4(r, g, b, 1.0f);
}

class AmbianceTest : public ::testing::Test {
protected:
    AmbianceTest();
    ~AmbianceTest() override;

    /// A reference material known as "materials/<name>.json".
    std::shared_ptr<engine::MaterialAsset> AddMaterial(const std::string& name, const std::string& shader,
                                                       std::map<std::string, glm::vec4> colors);
    /// An ambiance known as "defs/ambiances/<name>.json": the three sky colours are
    /// `sky`, with `sky` × 0.5 and × 0.25 for the second and third; fog `fog`.
    std::shared_ptr<AmbianceDef> AddAmbiance(const std::string& name, glm::vec4 sky, glm::vec4 fog);
    /// The reference to an ambiance made by AddAmbiance.
    AmbianceRef Amb(const std::string& name) const;

    /// Sets authored fields from JSON; asset paths resolve to the assets made here.
    /// Read errors fail the test, or go to `errors` when it is given.
    template <class T>
    void Author(T& target, const std::string& json, std::vector<engine::ContentError>* errors = nullptr)
    {
        engine::ReadContext ctx;
        ctx.file = "test";
        ctx.resolveAsset = [this](std::string_view path, const engine::TypeInfo& type,
                                  std::string& error) -> std::shared_ptr<const void> {
            auto it = assets.find(std::string(path));
            if (it == assets.end() || it->second.second != &type) {
                error = "no " + type.name + " at " + std::string(path);
                return nullptr;
            }
            return it->second.first;
        };
        engine::ReadFields(target, engine::Json::parse(json), ctx);
        if (errors) {
            *errors = ctx.errors;
            return;
        }
        for (const auto& e : ctx.errors) ADD_FAILURE() << e.ToString();
    }

    /// "defs/Ambiances.json": the given ambiances (by name) and the special materials
    /// "ground" (GroundRef) and "wall" (WallRef).
    void AddAmbiancesDef(const std::string& ambianceNamesJson, std::vector<engine::ContentError>* errors = nullptr);
    /// A controller on a new object, its fields authored before its creation runs.
    AmbianceController* MakeController(
        const std::string& fieldsJson =
            R"({"ambiancesDef": "defs/Ambiances.json", "skyMatRef": "materials/Sky.json"})");
    void Steps(int frames);

    engine::Application app;
    engine::Scene& scene = app.GetScene();
    engine::LogCapture log;
    /// Reference materials: "Sky" (Sky shader), "GroundRef" (Lit with _Color,
    /// _ColorAdd, _EmissionColor, _TintColor) and "WallRef" (Lit with _Color only).
    std::shared_ptr<engine::MaterialAsset> skyRef, groundRef, wallRef;

private:
    std::map<std::string, std::pair<std::shared_ptr<const void>, const engine::TypeInfo*>> assets;
};

}  // namespace ambiance_test
