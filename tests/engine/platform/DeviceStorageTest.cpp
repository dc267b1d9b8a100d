// Device services behind their replaceable parts, and whole-file storage.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

TEST(DeviceTest, ServicesCanBeReplacedAndRestored)
{
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(engine::Device::Platform(), engine::RuntimePlatform::Android);
    EXPECT_STREQ(engine::ToString(engine::Device::Platform()), "Android");
    engine::Device::ResetPlatform();
    EXPECT_EQ(engine::Device::Platform(), engine::RuntimePlatform::LinuxPlayer);

    engine::Device::SetSystemLanguage("FR");
    EXPECT_EQ(engine::Device::SystemLanguage(), "fr");  // always a lower-case code
    engine::Device::SetSystemLanguage("");
    const std::string system = engine::Device::SystemLanguage();
    EXPECT_FALSE(system.empty());
    for (char ch : system) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << system;

    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Device::SetUrlOpener(opener);
    EXPECT_TRUE(engine::Device::OpenURL("https://example.org/a"));
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.org/a"});
    engine::Device::SetUrlOpener(nullptr);
}

class StorageTest : public ::testing::Test {
protected:
    StorageTest()
    {
        char pattern[] = "/tmp/tf_storage_XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~StorageTest() override { fs::remove_all(dir); }
    std::string dir;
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

}  // namespace
}  // namespace engine_test
