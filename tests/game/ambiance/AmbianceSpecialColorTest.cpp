/*
 * Checks how special materials from the ambiance controller reach a renderer's slots, through a
 * component that fills one slot and one that fills several. The fixture makes two ambiances with
 * different "ground" colours and selects the first; each test then builds props with MakeOn and
 * compares the renderer's slots with the two materials it began with. Errors are read from the
 * captured log, where their order counts as well.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AmbianceFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/ambiance/AmbianceSpecialColor.h"
#include "game/ambiance/AmbianceSpecialColorArray.h"

namespace ambiance_test {
namespace {

using Ambiance::AmbianceSpecialColor;
using Ambiance::AmbianceSpecialColorArray;
using Materials = std::vector<std::shared_ptr<engine::Material>>;
using Strings = std::vector<std::string>;

class AmbianceSpecialColorTest : public AmbianceTest {
protected:
    AmbianceSpecialColorTest()
    {
        auto a = AddAmbiance("Meadow", Rgb(0, 0, 1), Rgb(1, 1, 1));
        a->specialColors = {{"ground", Rgb(0.2f, 0.6f, 0.2f), glm::vec4(0), Rgb(0, 0, 0), {}}};
        auto b = AddAmbiance("Snow", Rgb(1, 1, 1), Rgb(1, 1, 1));
        b->specialColors = {{"ground", Rgb(0.9f, 0.9f, 1), glm::vec4(0), Rgb(0, 0, 0), {}}};
        AddAmbiancesDef(R"(["Meadow", "Snow"])");
        controller = MakeController();
        // Selected before any prop exists, so a component finds a current ambiance on its first
        // frame.
        controller->SetAmbianceIndex(0, false, true);
    }
    // An object with a renderer of two own materials (unless `withRenderer` is false)
    // and a component of type T authored with `json`; it runs its first frame.
    template <class T>
    T* MakeOn(const std::string& json, bool withRenderer = true)
    {
        engine::Object* o = scene.CreateObject("Prop");
        if (withRenderer) {
            // Points at the latest prop that has a renderer; a call without one leaves it on the
            // previous prop.
            renderer = o->AddComponent<engine::MeshRenderer>();
            renderer->sharedMaterials = before;
        }
        auto* c = o->AddComponent<T>();
        Author(*c, json);
        Steps(1);
        return c;
    }

    AmbianceController* controller = nullptr;
    // Materials compare by pointer, so a slot equal to its entry here still holds the very same
    // object, not just one of equal colour.
    Materials before{std::make_shared<engine::Material>(), std::make_shared<engine::Material>()};
    engine::MeshRenderer* renderer = nullptr;
};

TEST_F(AmbianceSpecialColorTest, PutsTheSharedMaterialInItsSlotAndFollowsChanges)
{
    MakeOn<AmbianceSpecialColor>(R"({"id": "ground", "matIdx": 1})");
    auto ground = controller->GetSpecialMat("ground");
    EXPECT_EQ(renderer->SharedMaterials(), (Materials{before[0], ground}));

    controller->SetAmbianceIndex(1, false, false);
    EXPECT_EQ(renderer->SharedMaterialFor(1)->Color(), Rgb(0.9f, 0.9f, 1));
    EXPECT_TRUE(log.Entries().empty());
}

// All four props stay in one scene and keep stepping, so the exact list of two errors also shows
// that each failure is logged once, and that the last two props log none.
TEST_F(AmbianceSpecialColorTest, LeavesTheRendererAloneOnErrorsAndWhenNotAutoApplied)
{
    MakeOn<AmbianceSpecialColor>(R"({"id": "lava"})");
    EXPECT_EQ(renderer->SharedMaterials(), before);
    MakeOn<AmbianceSpecialColor>(R"({"id": "ground", "matIdx": 2})");
    EXPECT_EQ(renderer->SharedMaterials(), before);
    MakeOn<AmbianceSpecialColor>(R"({"id": "ground", "autoApply": false})");
    EXPECT_EQ(renderer->SharedMaterials(), before);
    MakeOn<AmbianceSpecialColor>(R"({"id": "ground"})", false);  // no renderer: nothing at all
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (Strings{"AmbianceSpecialColor failed to find special material id lava",
                       "AmbianceSpecialColor failed to set material at index 2, renderer max index is 1"}));
}

// An index out of range skips just its own entry: 4 and -1 are reported in list order, and the
// entry for slot 0 after them still applies. With two slots the highest index is 1.
TEST_F(AmbianceSpecialColorTest, ArraySetsEverySlotAndReportsThoseOutOfRange)
{
    MakeOn<AmbianceSpecialColorArray>(R"({"ids": [{"rendererIdx": 1, "specialMatId": "ground"},
        {"rendererIdx": 4, "specialMatId": "wall"}, {"rendererIdx": -1, "specialMatId": "wall"},
        {"rendererIdx": 0, "specialMatId": "wall"}]})");
    EXPECT_EQ(renderer->SharedMaterials(),
              (Materials{controller->GetSpecialMat("wall"), controller->GetSpecialMat("ground")}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (Strings{"AmbianceSpecialColorArray failed to set material at index 4, renderer max index is 1",
                       "AmbianceSpecialColorArray failed to set material at index -1, renderer max index is 1"}));
}

// Unlike a bad index, an unknown material id ends the whole pass: the valid "ground" entry before
// it does not show in slot 0, and index 9 after it is never reported.
TEST_F(AmbianceSpecialColorTest, ArrayStopsAtAMissingMaterialWithTheRendererUnchanged)
{
    MakeOn<AmbianceSpecialColorArray>(R"({"ids": [{"rendererIdx": 0, "specialMatId": "ground"},
        {"rendererIdx": 1, "specialMatId": "lava"}, {"rendererIdx": 9, "specialMatId": "wall"}]})");
    EXPECT_EQ(renderer->SharedMaterials(), before);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Strings{"AmbianceSpecialColorArray failed to find special material id lava"});
}

}  // namespace
}  // namespace ambiance_test
