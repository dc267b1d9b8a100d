// The whole test program runs with a persistent data folder of its own, under the
// system temp folder and removed at the end, so a test that starts the game (its
// saved file, preferences and analytics) never touches the user's own folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"

namespace {

class TestDataFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tf-tests-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
        engine::Storage::SetPersistentDataPath(path_);
        engine::Preferences::Reload();
    }
    void TearDown() override
    {
        engine::BackgroundWriter::Flush();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::string path_;
};

[[maybe_unused]] ::testing::Environment* const kTestDataFolder =
    ::testing::AddGlobalTestEnvironment(new TestDataFolder);

}  // namespace
