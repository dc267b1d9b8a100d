#pragma once
// A ground to generate in tests: a headless application whose scene holds a
// CoreDefProvider ("Game") with a CoreDef made in code (tiles of size 2), and a
// GroundGenerator below it ("Ground"); tile and finish templates built in code
// like the authored ones: a root with GroundTileTemplate, four wall children with
// a BoxCollider each, and a graphic child with a box mesh, a renderer and a
// CombinedMesh.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CombinedMesh.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/GroundGenerator.h"
#include "game/core/GroundMapText.h"
#include "game/core/GroundTileTemplate.h"

namespace tftest {

class GroundFixture : public ::testing::Test {
protected:
    static constexpr float kTileSize = 2.0f;

    GroundFixture()
    {
        engine::Time::Reset();
        material = std::make_shared<engine::Material>("Lit");
        material->name = "TestGround";
        tileTemplate = MakeTileTemplate();
        finishTemplate = engine::Object::Create("Finish", nullptr);
        auto def = std::make_shared<CoreDef>();
        def->ground.tilesSize = kTileSize;
        def->ground.tileTemplate = tileTemplate;
        def->ground.finishTemplate = finishTemplate;
        coreDef = def;

        game = app.GetScene().CreateObject("Game");
        game->AddComponent<CoreDefProvider>()->coreDef = engine::AssetRef<CoreDef>(def, "test");
        generator = app.GetScene().CreateObject("Ground", &game->GetNode())->AddComponent<GroundGenerator>();
    }
    ~GroundFixture() override
    {
        engine::DestroyImmediate(&tileTemplate->GetObject());
        engine::DestroyImmediate(finishTemplate);
    }

    GroundTileTemplate* MakeTileTemplate()
    {
        engine::Object* root = engine::Object::Create("Tile", nullptr);
        auto* tile = root->AddComponent<GroundTileTemplate>();
        auto wall = [&](const char* name, glm::vec3 position, glm::vec3 size) {
            engine::Object* o = engine::Object::Create(name, nullptr, &root->GetNode());
            o->GetNode().SetLocalPosition(position);
            auto* box = o->AddComponent<engine::BoxCollider>();
            box->size = size;
            return box;
        };
        tile->northCollider = wall("North", {0, 0.5f, 0.5f}, {1, 1, 0.1f});
        tile->southCollider = wall("South", {0, 0.5f, -0.5f}, {1, 1, 0.1f});
        tile->eastCollider = wall("East", {0.5f, 0.5f, 0}, {0.1f, 1, 1});
        tile->westCollider = wall("West", {-0.5f, 0.5f, 0}, {0.1f, 1, 1});
        engine::Object* graphic = engine::Object::Create("Graphic", nullptr, &root->GetNode());
        graphic->GetNode().SetLocalPosition({0, -0.1f, 0});
        auto* filter = graphic->AddComponent<engine::MeshFilter>();
        filter->SetPrimitive(engine::PrimitiveType::Box, {1, 0.2f, 1});
        graphic->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        graphic->AddComponent<CombinedMesh>()->meshFilter = filter;
        tile->graphic = graphic;
        return tile;
    }

    /// Replaces the generator's map with a picture (see GroundMapText).
    void Paint(const std::string& picture)
    {
        GroundMapText::Map map;
        GroundMapText::Error error;
        ASSERT_TRUE(GroundMapText::Parse(picture, map, error)) << error.ToString("picture");
        GroundMapText::Apply(map, *generator);
    }
    /// Reads the generator's fields from JSON, as content would give them.
    void Load(const std::string& json)
    {
        std::string error;
        ASSERT_TRUE(GroundMapText::ReadFrom(engine::Json::parse(json), *generator, error)) << error;
    }

    /// The tile copies below the generator, in creation order.
    std::vector<GroundTileTemplate*> Tiles() const
    {
        std::vector<GroundTileTemplate*> out;
        generator->GetComponentsInChildren(out, true);
        return out;
    }
    /// The copy whose centre is on tile (x, y); nullptr when there is none.
    GroundTileTemplate* TileAt(int x, int y) const
    {
        const glm::vec3 centre = generator->GetNode().Position() + generator->TilePosToLocal(x, y);
        for (GroundTileTemplate* t : Tiles())
            if (glm::distance(t->GetNode().Position(), centre) < 1e-4f) return t;
        return nullptr;
    }
    /// Which walls of a copy are up, as "NSEW" with '-' for an open side.
    static std::string Walls(const GroundTileTemplate& t)
    {
        std::string out;
        out += t.northCollider->GetObject().ActiveSelf() ? 'N' : '-';
        out += t.southCollider->GetObject().ActiveSelf() ? 'S' : '-';
        out += t.eastCollider->GetObject().ActiveSelf() ? 'E' : '-';
        out += t.westCollider->GetObject().ActiveSelf() ? 'W' : '-';
        return out;
    }
    /// The finish copies below the generator.
    std::vector<engine::Object*> Finishes() const
    {
        std::vector<engine::Object*> out;
        for (engine::Node* child : generator->GetNode().Children())
            if (child->GetObject().GetName() == "Finish") out.push_back(&child->GetObject());
        return out;
    }
    /// Runs frames of 1/60 s until `seconds` of game time have passed.
    void RunFor(double seconds)
    {
        const double until = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < until) app.Step(1.0 / 60.0);
    }

    engine::Application app;
    std::shared_ptr<engine::Material> material;
    GroundTileTemplate* tileTemplate = nullptr;
    engine::Object* finishTemplate = nullptr;
    std::shared_ptr<const CoreDef> coreDef;
    engine::Object* game = nullptr;
    GroundGenerator* generator = nullptr;
};

}  // namespace tftest
