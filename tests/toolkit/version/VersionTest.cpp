/*
 * Checks how a version record is turned into text and a number, how it is loaded from packed
 * content, and which store page the rating manager opens. The version tests work on plain records
 * and a temporary content folder. The rating tests replace the global URL opener and platform of
 * engine::Device, so pages are recorded instead of opened, and put both back afterwards.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "toolkit/version/RatingManager.h"
#include "toolkit/version/VersionUtils.h"

using Varn::Toolkit::RatingConf;
using Varn::Toolkit::RatingManager;
using Varn::Toolkit::RatingPlatformConf;
using Varn::Toolkit::VersionData;

// The code packs the three parts as major × 1000000 + minor × 1000 + build: 2.3.45 gives 2000000 +
// 3000 + 45 = 2003045, and the default 0.1.1 gives 1001. The full form joins the long name, the
// cloud build number and the source version with dashes.
TEST(VersionData, FormatsEveryForm)
{
    struct Case {
        VersionData v;
        const char *name, *longName, *source, *full;
        int code;
    };
    VersionData example;
    example.VersionMajor = 2;
    example.VersionMinor = 3;
    example.VersionBuild = 45;
    example.CloudBuildNumber = 17;
    example.Branch = "main";
    example.CommitId = "abc";
    const Case cases[] = {
        {VersionData{}, "0.1", "0.1.1", "local-unknown", "0.1.1-0-local-unknown", 1001},
        {example, "2.3", "2.3.45", "main-abc", "2.3.45-17-main-abc", 2003045},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.GetVersionName(), c.name);
        EXPECT_EQ(c.v.GetVersionLongName(), c.longName);
        EXPECT_EQ(c.v.GetSourceVersion(), c.source);
        EXPECT_EQ(c.v.GetFullDebugVersion(), c.full);
        EXPECT_EQ(c.v.GetVersionCode(), c.code);
    }
}

TEST(VersionUtils, LoadsThePackedRecordAndRefusesToSave)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tf_version_" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it. CloudBuildNumber is left out on purpose: it keeps its default and
    // shows up as the 0 in "3.0.7-0-release-f00".
    std::ofstream(dir / "resources" / "Version.json")
        << R"({"$type":"VersionData","VersionMajor":3,"VersionMinor":0,"VersionBuild":7,"Branch":"release","CommitId":"f00"})";
    engine::Assets::SetContentRoot(dir.string());
    EXPECT_EQ(Varn::Toolkit::VersionUtils::GetVersionData().GetFullDebugVersion(), "3.0.7-0-release-f00");

    // Capturing starts only after loading, so the list holds just what the save attempt reports.
    engine::LogCapture log;
    Varn::Toolkit::VersionUtils::SaveVersionData(VersionData{});
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Error),
        std::vector<std::string>{"SaveVersionData should be called only in editor (nothing done outside editor)"});
    // The asset state is global and outlives this test, so it is cleared before the folder behind
    // it is removed.
    engine::Assets::Clear();
    fs::remove_all(dir);
}

class RatingManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test keeps its own share of the recorder, so it can read `opened` after the code
        // under test has used it.
        opener = std::make_shared<engine::RecordingUrlOpener>();
        engine::Device::SetUrlOpener(opener);
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    }
    void TearDown() override
    {
        // Opener and platform are process-wide. Left in place, they would leak into whichever test
        // runs next.
        engine::Device::SetUrlOpener(nullptr);
        engine::Device::ResetPlatform();
    }
    RatingManager* MakeManager(std::vector<RatingPlatformConf> entries)
    {
        auto conf = std::make_shared<RatingConf>();
        conf->platformsConf = std::move(entries);
        auto* m = app.GetScene().CreateObject("Rating")->AddComponent<RatingManager>();
        // The conf is built in memory and handed over with a path as its label. It is set after
        // the component is added, so it must be in place before any rating call.
        m->conf = engine::AssetRef<RatingConf>(conf, "defs/Rating.json");
        return m;
    }
    engine::Application app;
    std::shared_ptr<engine::RecordingUrlOpener> opener;
};

TEST_F(RatingManagerTest, OpensTheFirstPageOfTheCurrentPlatform)
{
    // The iOS entry comes first and is passed over; of the two Android entries the earlier one
    // wins, so the order of the list matters.
    MakeManager({{engine::RuntimePlatform::IPhonePlayer, "https://ios.example"},
                 {engine::RuntimePlatform::Android, "https://first.example"},
                 {engine::RuntimePlatform::Android, "https://second.example"}});
    RatingManager::TryOpenRating();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://first.example"});
}

TEST_F(RatingManagerTest, ReportsAPlatformWithoutPage)
{
    RatingManager* m = MakeManager({{engine::RuntimePlatform::IPhonePlayer, "https://ios.example"}});
    engine::LogCapture log;
    // The only entry is for another platform. There is no fallback to it: the call returns false,
    // opens nothing and logs one error.
    EXPECT_FALSE(m->OpenRating());
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"OpenRating called but no conf defined for current platform."});
}

TEST_F(RatingManagerTest, TryOpenRatingWithoutManagerOpensNothing)
{
    engine::LogCapture log;
    // No manager was added to this test's scene, so the static entry point has nothing to forward
    // to and must report that instead of failing.
    RatingManager::TryOpenRating();
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"TryOpenRating but there is not RatingManager instance in the scene."});
}
