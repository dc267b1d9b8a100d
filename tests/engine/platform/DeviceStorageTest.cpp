// Whole-file storage and the persistent data folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/AppConfig.h"
#include "engine/platform/AppConfigScope.h"
#include "engine/platform/Storage.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    StorageTest()
    {
        char pattern[] = "/tmp/tf_storage_XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~StorageTest() override
    {
        engine::Storage::SetPersistentDataPath(previous_);  // the test program's own folder
        fs::remove_all(dir);
    }
    std::string dir;
    const std::string previous_ = engine::Storage::PersistentDataPath();
};

TEST_F(StorageTest, WholeFilesAreWrittenReplacedReadAndDeleted)
{
    const std::string path = dir + "/sub/folder/file.txt";
    std::string error;
    ASSERT_TRUE(engine::Storage::WriteAllText(path, "first", &error)) << error;
    ASSERT_TRUE(engine::Storage::WriteAllText(path, std::string("se\0cond", 7), &error)) << error;
    std::string text;
    ASSERT_TRUE(engine::Storage::ReadAllText(path, text, &error)) << error;
    EXPECT_EQ(text, std::string("se\0cond", 7));
    EXPECT_FALSE(fs::exists(path + ".tmp"));  // the temporary file was renamed over the target
    EXPECT_TRUE(engine::Storage::FileExists(path));
    EXPECT_FALSE(engine::Storage::FileExists(dir + "/sub"));  // a folder is not a file

    EXPECT_TRUE(engine::Storage::MoveFile(path, dir + "/moved.txt", &error)) << error;
    EXPECT_FALSE(engine::Storage::FileExists(path));
    EXPECT_TRUE(engine::Storage::DeleteFile(dir + "/moved.txt"));
    EXPECT_FALSE(engine::Storage::DeleteFile(dir + "/moved.txt"));

    EXPECT_FALSE(engine::Storage::ReadAllText(dir + "/none.txt", text, &error));
    EXPECT_EQ(error, "cannot open " + dir + "/none.txt: No such file or directory");
    // A folder opens but cannot be read: a failure, not an empty text.
    text = "kept";
    EXPECT_FALSE(engine::Storage::ReadAllText(dir + "/sub", text, &error));
    EXPECT_EQ(error, "cannot read " + dir + "/sub: Is a directory");
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(engine::Storage::MoveFile(dir + "/none.txt", dir + "/x.txt", &error));
    EXPECT_TRUE(error.starts_with("cannot rename " + dir + "/none.txt to " + dir + "/x.txt: ")) << error;
}

TEST_F(StorageTest, TheDataFolderIsCreatedWithoutItsTrailingSlash)
{
    engine::Storage::SetPersistentDataPath(dir + "/data/");
    EXPECT_EQ(engine::Storage::PersistentDataPath(), dir + "/data");
    EXPECT_TRUE(fs::is_directory(dir + "/data"));
    engine::Storage::SetPersistentDataPath("");  // back to the platform's folder, found when next asked
}

/// The platform's folder is named after the application's AppConfig (SDL's preference
/// path, here under XDG_DATA_HOME), for as long as its names are in force; a folder
/// set by hand stays whatever the names.
TEST_F(StorageTest, ThePlatformFolderIsNamedAfterTheApplication)
{
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string previous = was ? was : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    engine::Storage::SetPersistentDataPath("");  // the platform's (the fixture puts the test folder back)
    engine::AppConfig config;
    config.organization = "Studio";
    config.application = "Game";
    {
        engine::AppConfigScope names(config);
        EXPECT_EQ(engine::Storage::PersistentDataPath(), dir + "/Studio/Game");
        EXPECT_TRUE(fs::is_directory(dir + "/Studio/Game"));
        engine::Storage::SetPersistentDataPath(dir + "/chosen");
        engine::Storage::SetApplicationName("Other", "Name");
        EXPECT_EQ(engine::Storage::PersistentDataPath(), dir + "/chosen");
        engine::Storage::SetPersistentDataPath("");
    }
    EXPECT_EQ(engine::Storage::ApplicationName(), "app") << "the engine's own name is back";
    EXPECT_EQ(engine::Storage::PersistentDataPath(), dir + "/app");
    if (was)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Drops the folder found under this test's XDG_DATA_HOME.
    engine::Storage::SetApplicationName(engine::Storage::Organization(), engine::Storage::ApplicationName());
}

}  // namespace
}  // namespace engine_test
