/*
 * Runs a small concrete controller against a temporary data folder to check when its record is
 * read, filled, held and written. The first call of SavedData reads the file or, if there is none,
 * fills a fresh record and saves it; later calls return the record in memory. The tests tell these
 * paths apart by the file's text, the fills counter and the log.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/saveddata/SavedDataController.h"

namespace {

struct Progress {
    int level = 0;
    bool sound = true;
    template <class F>
    static void Reflect(F& f)
    {
        f.Field("level", &Progress::level);
        f.Field("sound", &Progress::sound);
    }
};

// A controller whose fresh records start at level 5.
class ProgressSavedDataController : public Varn::Toolkit::SavedDataController<Progress> {
public:
    ENGINE_COMPONENT(ProgressSavedDataController)
    int fills = 0;

protected:
    // Changes level alone, so sound keeps its default of true, and counts the runs so a test can
    // see whether a record was filled or loaded.
    void FillInitialData(Progress& initialData) override
    {
        ++fills;
        initialData.level = 5;
    }
};
ENGINE_REGISTER_COMPONENT(ProgressSavedDataController)

class GenericSavedDataControllerTest : public ::testing::Test {
protected:
    ProgressSavedDataController* NewController()
    {
        // Replacing the scene ends the one before it, so a controller from an earlier call must
        // not be used any more.
        scene = std::make_unique<engine::Scene>();
        auto* c = scene->CreateObject("SavedData")->AddComponent<ProgressSavedDataController>();
        // Set before the first SavedData call, which is when the file is looked for.
        c->dataPath = "progress.json";
        return c;
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    // Declared after the folder and so destroyed before it: the controller goes while its data
    // folder still exists.
    std::unique_ptr<engine::Scene> scene;
};

TEST_F(GenericSavedDataControllerTest, FreshRecordIsFilledByTheConcreteControllerAndSaved)
{
    auto* c = NewController();
    EXPECT_EQ(c->SavedData().level, 5);
    EXPECT_EQ(c->fills, 1);
    EXPECT_EQ(folder.Read("progress.json"), R"({"level":5,"sound":true})");

    // This change is not saved. ResetData drops it, fills a new record and writes that one.
    c->SavedData().level = 9;
    c->ResetData();
    EXPECT_EQ(c->SavedData().level, 5);
    EXPECT_EQ(c->fills, 2);
    EXPECT_EQ(folder.Read("progress.json"), R"({"level":5,"sound":true})");
}

TEST_F(GenericSavedDataControllerTest, LoadedRecordIsHeldAndTheFileIsNotReadAgain)
{
    folder.Write("progress.json", R"({"level":2})");
    auto* c = NewController();
    EXPECT_EQ(c->SavedData().level, 2);
    // The file changes behind the controller's back, but the held record stays at level 2.
    folder.Write("progress.json", R"({"level":7})");
    EXPECT_EQ(c->SavedData().level, 2);
    EXPECT_EQ(c->fills, 0);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>{"Loading " + folder.File("progress.json")});
}

TEST_F(GenericSavedDataControllerTest, ListenersRunBeforeEveryWrite)
{
    auto* c = NewController();
    c->SavedData();  // first run: creates the file
    std::vector<std::string> seen;
    // The listener still reads the old text, so it runs before the write, and the change it makes
    // to sound lands in that same write.
    c->onStoredPlayerDataUpdated.Add([&] {
        seen.push_back(folder.Read("progress.json"));
        c->SavedData().sound = false;  // a listener may still change the record
    });
    c->SaveData();
    EXPECT_EQ(seen, std::vector<std::string>{R"({"level":5,"sound":true})"});
    EXPECT_EQ(folder.Read("progress.json"), R"({"level":5,"sound":false})");
}

TEST_F(GenericSavedDataControllerTest, DataPathAndBackgroundSavingAreAuthoredFields)
{
    const engine::TypeInfo& type = engine::TypeOf<ProgressSavedDataController>();
    // The count is exact: fills is a plain member and not listed, and a further authored field
    // would fail here.
    ASSERT_EQ(type.fields.size(), 2u);
    EXPECT_EQ(type.fields[0]->Name(), "dataPath");
    EXPECT_EQ(type.fields[1]->Name(), "saveInBackground");
    EXPECT_TRUE(type.fields[0]->Saved());
    EXPECT_TRUE(type.fields[1]->Saved());
}

}  // namespace
