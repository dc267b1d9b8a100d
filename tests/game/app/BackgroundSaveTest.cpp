// Saves in the background. Writes handed to the background writer: the latest text wins, Flush waits for it,
// failures come back to the caller's thread; a saved-data controller that saves in
// the background reports a failed write as it would a synchronous one.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/BackgroundWriter.h"
#include "game/app/SavedDataController.h"
#include "game/app/SavedDataTUType.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::BackgroundWriter;

// Drives the writer through its static calls, where results are kept per path: first a path whose
// writes succeed, then one that can't be written. Each check comes after a Flush, since before it
// a write may still be under way.
TEST(BackgroundWriterTest, TheLatestTextIsWrittenAndFailuresComeBack)
{
    testing_support::TempDataFolder folder;
    // All fifty writes go to one path without waiting in between. Earlier texts may be skipped or
    // overwritten, but the last one, with i at 49, has to be what the file holds after the Flush.
    for (int i = 0; i < 50; ++i) BackgroundWriter::Write(folder.File("a.txt"), "text " + std::to_string(i));
    BackgroundWriter::Flush();
    EXPECT_FALSE(BackgroundWriter::Pending(folder.File("a.txt")));
    EXPECT_EQ(folder.Read("a.txt"), "text 49");
    std::vector<BackgroundWriter::Result> results;
    BackgroundWriter::TakeResults(folder.File("a.txt"), results);
    EXPECT_TRUE(results.empty()) << "nothing failed";

    fs::create_directory(folder.File("blocked"));  // a folder in the file's way
    BackgroundWriter::Write(folder.File("blocked"), "x");
    BackgroundWriter::Flush();
    // Asking with the wrong path first matters: if this call handed over every result, the failure
    // would be used up here and the next call would find none.
    BackgroundWriter::TakeResults(folder.File("a.txt"), results);
    EXPECT_TRUE(results.empty()) << "another path's failure stays for its owner";
    BackgroundWriter::TakeResults(folder.File("blocked"), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_NE(results[0].error.find(folder.File("blocked")), std::string::npos) << results[0].error;
    // Unlike TakeResults this takes no path, so it also shows that taking the failure removed it.
    EXPECT_FALSE(BackgroundWriter::HasResults());
}

TEST(BackgroundWriterTest, ASavedDataControllerReportsABackgroundFailureAndSavesAgainLater)
{
    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    {
        engine::Scene scene;
        auto* c = scene.CreateObject("Saved")->AddComponent<SavedDataController>();
        c->dataPath = "save.json";
        c->saveInBackground = true;
        c->SavedData();
        c->FlushSaves();
        // The log has to be free of exceptions at this point, so that the single one counted below
        // can only come from the blocked save.
        ASSERT_TRUE(log.Texts(engine::LogLevel::Exception).empty());

        // The file has to go first, because create_directory fails where a regular file stands.
        fs::remove(folder.File("save.json"));
        fs::create_directory(folder.File("save.json"));  // blocks the file
        c->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 5);
        c->SaveData();
        // No frame is stepped in this test, so the failure must be in the log by the time
        // FlushSaves returns.
        c->FlushSaves();
        EXPECT_EQ(log.Texts(engine::LogLevel::Exception).size(), 1u);
        EXPECT_EQ(c->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 5) << "kept in memory";

        // Removes the blocking folder, which works because it is empty. The reward isn't added
        // again: the 5 expected in the file comes from the record that outlived the failed save.
        fs::remove(folder.File("save.json"));
        c->SaveData();
    }  // destroyed: waits for its last write
    EXPECT_EQ(
        folder.Read("save.json"),
        R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[5]},"vibrationEnabled":true,"audioEnabled":true})");
}

TEST(BackgroundWriterTest, ManyBackgroundSavesLeaveTheNewestRecordAsADirectSaveWritesIt)
{
    testing_support::TempDataFolder folder;
    engine::Scene scene;
    auto* background = scene.CreateObject("Background")->AddComponent<SavedDataController>();
    background->dataPath = "save.json";
    background->saveInBackground = true;
    auto* direct = scene.CreateObject("Direct")->AddComponent<SavedDataController>();
    direct->dataPath = "direct.json";
    // No flush inside the loop, so saves can pile up while the record keeps changing under them.
    for (int coin = 1; coin <= 200; ++coin) {
        background->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        background->SaveData();
        // Set after save 100 was handed over, so only saves 101 to 200 carry the change. A writer
        // that kept an early text would leave true in the file.
        if (coin == 100) background->SavedData().vibrationEnabled = false;  // a change between saves
    }
    background->FlushSaves();
    // Gives the second controller the same record. Its saveInBackground is left alone and its file
    // is read without a flush, so this save must be complete when SaveData returns.
    direct->SavedData() = background->SavedData();
    direct->SaveData();
    EXPECT_EQ(direct->SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 200);
    EXPECT_EQ(folder.Read("save.json"), folder.Read("direct.json"));
    // Equal files alone wouldn't show what they hold. 200 rewards of 1 add up under one key, so
    // the values list reads [200].
    EXPECT_NE(folder.Read("save.json").find("[200]"), std::string::npos) << folder.Read("save.json");
    EXPECT_NE(folder.Read("save.json").find("\"vibrationEnabled\":false"), std::string::npos);
}

}  // namespace
