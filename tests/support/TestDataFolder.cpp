// The whole test program runs with a persistent data folder of its own, under the
// system temp folder and removed at the end, so a test that starts the game (its
// saved file, preferences and analytics) never touches the user's own folder.
// It gets a temporary folder of its own too (TEST_TMPDIR for ::testing::TempDir(),
// TMPDIR for std::filesystem::temp_directory_path() and the programs it runs), so
// tests that write fixed file names there never meet another checkout's run.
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
        std::string tmp = (std::filesystem::temp_directory_path() / "tf-tmp-XXXXXX").string();
        if (!mkdtemp(tmp.data())) std::abort();
        tmp_ = tmp;
        setenv("TEST_TMPDIR", tmp_.c_str(), 1);
        setenv("TMPDIR", tmp_.c_str(), 1);
        engine::Storage::SetPersistentDataPath(path_);
        engine::Preferences::Reload();
    }
    void TearDown() override
    {
        engine::BackgroundWriter::Flush();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::remove_all(tmp_, ec);
    }

private:
    std::string path_;
    std::string tmp_;
};

[[maybe_unused]] ::testing::Environment* const kTestDataFolder =
    ::testing::AddGlobalTestEnvironment(new TestDataFolder);

}  // namespace
