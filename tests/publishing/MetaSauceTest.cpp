// The publishing facade and its adapter: registration, the analytics of a run, the
// rewarded video's one answer, the immediate interstitial and privacy answers, and
// the cohort kept in the preference store across a restart.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/Preferences.h"
#include "publishing/MetaSauce.h"
#include "publishing/VarnSauceAdapter.h"
#include "tests/publishing/ads/AdsTestSupport.h"
#include "tests/support/RecordingAnalyticsSdk.h"
#include "tests/toolkit/saveddata/TempDataFolder.h"
#include "toolkit/abtests/ABCohortsDef.h"
#include "toolkit/abtests/ToolkitABCohortProvider.h"

namespace {

using Strings = std::vector<std::string>;
using VARN::MetaSauce;
using VARN::VarnSauce::VarnSauceAdapter;

// Builds the publishing objects by hand in an empty scene, with a fake advertising SDK and
// recorded analytics in place of real services. The scene can be rebuilt within a test, while the
// SDKs, the cohort definition and the log live on in the fixture.
class MetaSauceTest : public ::testing::Test {
protected:
    MetaSauceTest() : fakeAds(std::make_shared<ads_test::FakeAdvertisingSdk>()), install(fakeAds)
    {
        // Preferences are static and outlive a fixture, so they are read again before the scene is
        // built; values an earlier test left in memory do not carry over.
        engine::Preferences::Reload();
        cohorts = std::make_shared<Varn::Toolkit::ABTests::ABCohortsDef>();
        cohorts->cohortPercentageChance = 0.5f;
        cohorts->cohorts = {"B"};
        Start();
    }
    // The scene goes first, while the installed SDKs are still there for its components; the URL
    // opener is static and would otherwise stay set for later tests.
    ~MetaSauceTest() override
    {
        scene.reset();
        engine::Device::SetUrlOpener(nullptr);
    }

    /// The publishing objects in a new scene, as after a start of the process.
    void Start()
    {
        // The old facade has to be gone before a new one is added, because the first one
        // registered stays in use.
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        ads = ads_test::AddAds(*scene, ads_test::MakeDef("android-id", "ios-id"));
        engine::Object* o = scene->CreateObject("Publishing");
        // Kept inactive while the components are wired, so that they start only at the activation
        // below, with the provider, the adverts controller and the source already set.
        o->SetActive(false);
        provider = o->AddComponent<Varn::Toolkit::ABTests::ToolkitABCohortProvider>();
        provider->cohortsDef = engine::AssetRef<Varn::Toolkit::ABTests::ABCohortsDef>(cohorts, "defs/ABCohorts.json");
        adapter = o->AddComponent<VarnSauceAdapter>();
        adapter->cohortProvider = provider;
        adapter->varnAdsController = ads.controller;
        adapter->privacyPolicyUrl = "https://example.com/privacy";
        sauce = o->AddComponent<MetaSauce>();
        sauce->SetSource(adapter);
        o->SetActive(true);
    }

    testing_support::TempDataFolder folder;
    engine::LogCapture log;
    std::shared_ptr<ads_test::FakeAdvertisingSdk> fakeAds;
    // Declared before the scene, as the analytics are, so both installs outlive it when members
    // are destroyed in reverse order.
    ads_test::SdkInstall install;
    testing_support::AnalyticsInstall analytics;
    std::shared_ptr<Varn::Toolkit::ABTests::ABCohortsDef> cohorts;
    std::unique_ptr<engine::Scene> scene;
    ads_test::Ads ads;
    Varn::Toolkit::ABTests::ToolkitABCohortProvider* provider = nullptr;
    VarnSauceAdapter* adapter = nullptr;
    MetaSauce* sauce = nullptr;
};

TEST_F(MetaSauceTest, TheFirstFacadeIsTheOneInUse)
{
    EXPECT_EQ(MetaSauce::Instance(), sauce);
    engine::Object* other = scene->CreateObject("Second");
    // The second facade only causes a warning; the instance does not change.
    other->AddComponent<MetaSauce>();
    EXPECT_EQ(MetaSauce::Instance(), sauce);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), Strings{"There is more than one instance of type VARN.MetaSauce"});
    // The line carries the adapter's type name, which shows that the facade passes the error on to
    // its source.
    MetaSauce::LogError("boom");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{"VARN.VarnSauce.VarnSauceAdapter : boom"});
}

TEST_F(MetaSauceTest, ARunSendsThreeEventsAtItsStartAndThreeAtItsEnd)
{
    sauce->OnGameStarted("level_1");
    sauce->OnGameFinished(false, 1234.9f, "level_1");
    sauce->OnGameStarted("level_3");
    sauce->OnGameFinished(true, 7.0f, "level_3");
    // The level event is sent on both sides of the game event, so each run gives six entries in
    // this order. The score 1234.9 arrives as 1234.
    EXPECT_EQ(analytics.sdk->Progressions(),
              (Strings{"start level_1", "start game", "start level_1", "fail level_1 1234", "fail game 1234",
                       "fail level_1 1234", "start level_3", "start game", "start level_3", "complete level_3 7",
                       "complete game 7", "complete level_3 7"}));
}

TEST_F(MetaSauceTest, ScoresAreTruncatedTowardZeroAndHeldToTheIntRange)
{
    struct Case {
        float score;
        int points;
    };
    // Converting a float outside the int range, or a NaN, is undefined in C++, so these cases need
    // explicit handling: 3e9 is held at 2147483647 and NaN becomes 0. The lowest int is written as
    // a subtraction because 2147483648 does not fit an int.
    for (const Case c : {Case{1234.9f, 1234}, Case{-3.7f, -3}, Case{0.0f, 0}, Case{3e9f, 2147483647},
                         Case{-3e9f, -2147483647 - 1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(VarnSauceAdapter::TruncateScore(c.score), c.points) << c.score;
}

TEST_F(MetaSauceTest, InterstitialsAndThePrivacyQuestionAnswerAtOnce)
{
    bool completed = false, applies = false;
    // The callbacks write to locals and are checked on the next line, so the answer must come
    // before the call returns.
    sauce->ShowInterstitial([&] { completed = true; });
    EXPECT_TRUE(completed);
    sauce->RequestGdprApplicability([&](bool a) { applies = a; });
    EXPECT_TRUE(applies);
    // Records the address instead of opening a browser.
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Device::SetUrlOpener(opener);
    sauce->ShowGDPRSettings();
    EXPECT_EQ(opener->opened, Strings{"https://example.com/privacy"});
    sauce->ShowBanner();  // shows nothing, asks nothing of the SDK
    EXPECT_TRUE(fakeAds->shows.empty());
}

TEST_F(MetaSauceTest, ARewardedVideoGivesOneAnswerTrueOnlyWhenWatched)
{
    std::vector<bool> answers;
    auto show = [&] { sauce->ShowRewardedVideo([&](bool watched) { answers.push_back(watched); }, "revive"); };
    EXPECT_FALSE(sauce->IsRewardedVideoAvailable());
    show();  // nothing loaded: false at once
    EXPECT_EQ(answers, std::vector<bool>{false});

    // The fake stays ready after a video ends, so the second show needs no new insert.
    fakeAds->ready.insert("rewardedVideo");
    EXPECT_TRUE(sauce->IsRewardedVideoAvailable());
    show();
    EXPECT_EQ(answers.size(), 1u) << "no answer before the video ends";
    // A skipped video still answers, with false; the caller is never left waiting.
    fakeAds->Finish(VARN::Sdk::AdvertisingShowResult::SKIPPED);
    show();
    fakeAds->Finish(VARN::Sdk::AdvertisingShowResult::FINISHED);
    // The callback is used up by the first finish, so a repeated one must not add a fourth answer
    // and reward the player twice.
    fakeAds->Finish(VARN::Sdk::AdvertisingShowResult::FINISHED);  // reaches nobody
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}

TEST_F(MetaSauceTest, TheCohortIsKeptInThePreferencesAcrossARestart)
{
    sauce->SetPlayerCohort("B");
    EXPECT_EQ(engine::Preferences::GetString(VarnSauceAdapter::CURRENT_COHORT_SAVE_KEY), "B");
    EXPECT_EQ(sauce->GetAbTests(), (Strings{"Control", "B"}));
    // Written to disk here, because the reload below drops what is in memory; the cohort can then
    // only come back from the file.
    ASSERT_TRUE(engine::Preferences::Save());

    engine::Preferences::Reload();  // a new process reads the file again
    // Cleared so that the check below sees only what the restart sends: exactly one cohort call.
    analytics.sdk->calls.clear();
    Start();
    EXPECT_EQ(sauce->GetPlayerCohort(), "B");
    EXPECT_EQ(analytics.sdk->calls, Strings{"cohort B"}) << "the analytics carry the cohort from the start";
    const Strings infos = log.Texts(engine::LogLevel::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Saved cohort was : B"), infos.end());
}

}  // namespace
