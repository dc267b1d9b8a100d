// The shipped buildings and walls can turn see-through: each object the checker's
// ray can hit (its collider, or the one a Building adds on creation) carries a
// Transparentable with the see-through material.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/characters/Building.h"
#include "game/characters/Transparentable.h"

namespace {

// Each case loads a template, follows `path` down from its root one child name at a time, and
// checks the components of the object it ends on. An empty path checks the root itself; {"North"}
// checks the tile's child of that name.
struct SeeThroughCase {
    const char* tmpl;
    std::vector<std::string> path;  // child names from the template's root
};

// Looks at direct children only and returns the first match, or null if there is none, so a deeper
// object needs one path entry per level.
engine::Object* Child(engine::Object* o, const std::string& name)
{
    for (engine::Node* n : o->GetNode().Children())
        if (n->GetObject().GetName() == name) return &n->GetObject();
    return nullptr;
}

TEST(SeeThroughContentTest, EveryBuildingAndWallCarriesATransparentableWhereTheRayHits)
{
    // The content root is static state that outlives this test, so the old value is kept for the
    // end.
    const std::string previous = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    const SeeThroughCase cases[] = {
        {"templates/buildings/Block.json", {}},    {"templates/buildings/House.json", {}},
        {"templates/buildings/Tower.json", {}},    {"templates/buildings/Rubble.json", {}},
        {"templates/ground/Tile.json", {"North"}}, {"templates/ground/Tile.json", {"South"}},
        {"templates/ground/Tile.json", {"East"}},  {"templates/ground/Tile.json", {"West"}},
        {"templates/WinZone.json", {"Wall"}},
    };
    for (const SeeThroughCase& c : cases) {
        // The child name tells apart cases sharing a template, as in "templates/ground/Tile.json
        // North".
        SCOPED_TRACE(std::string(c.tmpl) + (c.path.empty() ? "" : " " + c.path.back()));
        std::vector<engine::ContentError> errors;
        engine::Object* o = engine::Assets::LoadTemplate(c.tmpl, &errors);
        ASSERT_NE(o, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        for (const std::string& name : c.path) {
            o = Child(o, name);
            // Stops before the next step would dereference a null parent.
            ASSERT_NE(o, nullptr) << name;
        }
        EXPECT_TRUE(o->GetComponent<engine::Collider>() || o->GetComponent<Building>()) << "the ray hits it";
        auto* t = o->GetComponent<Transparentable>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->transparentMatBase.Path(), "materials/SeeThrough.json");
    }
    // Cleared before the root changes back, since what was loaded here belongs to the shipped
    // content.
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(previous);
}

}  // namespace
