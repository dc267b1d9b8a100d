// The rewarded advert layer against a test double of the SDK: the controller's
// checks, the provider's set-up per platform, the listener's one result per request
// and the refusal of overlapping requests.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "tests/publishing/ads/AdsTestSupport.h"

namespace ads_test {
namespace {

using engine::LogLevel;
using VARN::VarnSauce::Ads::AdResult;

class VarnAdsLayerTest : public ::testing::Test {
protected:
    VarnAdsLayerTest() { engine::Time::Reset(); }
    ~VarnAdsLayerTest() override { engine::Device::ResetPlatform(); }

    /// A callback that records every result it gets.
    VARN::VarnSauce::Ads::AdCallback Record()
    {
        // Requests recorded this way share one list, so its order is the order in which their
        // results arrived.
        return [this](AdResult r) { results.push_back(r); };
    }

    /// Provider and controller for the Android game id "game-android", initialised
    /// and with the rewarded placement ready.
    Ads ReadyAds()
    {
        Ads ads = AddAds(app.GetScene(), MakeDef("game-android", "game-ios"));
        // Set after the layer exists, which works because readiness is asked of the SDK when it is
        // needed. The double sends no completion of the initialisation by itself, and these tests
        // do not depend on one.
        sdk->ready.insert("rewardedVideo");
        return ads;
    }

    std::shared_ptr<FakeAdvertisingSdk> sdk = std::make_shared<FakeAdvertisingSdk>();
    // Declared between the double and the application: the SDK is in place before a scene exists,
    // and the default returns after the scene has gone.
    SdkInstall install{sdk};
    engine::Application app;
    engine::LogCapture log;
    std::vector<AdResult> results;
};

TEST_F(VarnAdsLayerTest, WithoutAProviderEverythingFailsAtOnce)
{
    auto* controller = app.GetScene().CreateObject("Ads")->AddComponent<VARN::VarnSauce::Ads::VarnAdsController>();

    // Even the plain question logs the error, so the log is cleared before the request is checked
    // for its own single line.
    EXPECT_FALSE(controller->RewardedVideoReady());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"No video provider defined"});
    log.Clear();
    controller->ShowRewardedAd(Record());
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"No video provider defined"});

    // A provider that has gone counts as none.
    Ads ads = ReadyAds();
    // This is the first controller, on an object of its own, so it outlives the provider destroyed
    // below and is left with a reference to something gone.
    controller->SetProvider(ads.provider);
    EXPECT_TRUE(controller->RewardedVideoReady());
    // Destroys at once rather than at the end of the frame, so the next line already meets the
    // missing provider.
    engine::DestroyImmediate(&ads.provider->GetObject());
    EXPECT_FALSE(controller->RewardedVideoReady());
}

TEST_F(VarnAdsLayerTest, SetUpFollowsThePlatformAndStopsWithoutAGameId)
{
    struct Case {
        const char* name;
        bool supported;
        engine::RuntimePlatform platform;
        const char* androidGameId;
        const char* iosGameId;
        std::optional<std::string> initialised;  // the game id the SDK gets, none: not initialised
    };
    const Case cases[] = {
        {"android", true, engine::RuntimePlatform::Android, "a-id", "i-id", "a-id"},
        {"ios", true, engine::RuntimePlatform::IPhonePlayer, "a-id", "i-id", "i-id"},
        {"desktop takes android's", true, engine::RuntimePlatform::LinuxPlayer, "a-id", "i-id", "a-id"},
        {"editor takes android's", true, engine::RuntimePlatform::OSXEditor, "a-id", "", "a-id"},
        {"empty game id", true, engine::RuntimePlatform::Android, "", "i-id", std::nullopt},
        {"empty ios game id", true, engine::RuntimePlatform::IPhonePlayer, "a-id", "", std::nullopt},
        {"unsupported platform", false, engine::RuntimePlatform::Android, "a-id", "i-id", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh double for each case starts with no recorded calls. It replaces the fixture's
        // one, and `install` still restores the default at the end.
        auto fake = std::make_shared<FakeAdvertisingSdk>();
        fake->supported = c.supported;
        // The empty name is included so that an unset placement would count as ready too. Where no
        // readiness is expected, the refusal must then come from the provider and not from the
        // SDK.
        fake->ready = {"rewardedVideo", ""};  // the SDK answers ready whatever it is asked
        VARN::Sdk::AdvertisingSdk::Set(fake);
        // Platform and SDK both have to be in place before AddAds, since the provider chooses its
        // game id and initialises within that call; no frame is stepped before the checks.
        engine::Device::SetPlatform(c.platform);
        log.Clear();

        Ads ads = AddAds(app.GetScene(), MakeDef(c.androidGameId, c.iosGameId));
        if (c.initialised) {
            ASSERT_EQ(fake->inits.size(), 1u);
            EXPECT_EQ(fake->inits[0].gameId, *c.initialised);
            EXPECT_EQ(log.Count("Waiting for initialize ads " + *c.initialised), 1);
            // MakeDef sets no placement, so this is the definition's default.
            EXPECT_EQ(ads.provider->rewardedPlacementId, "rewardedVideo");
            EXPECT_TRUE(ads.controller->RewardedVideoReady());
        } else {
            EXPECT_TRUE(fake->inits.empty());
            EXPECT_FALSE(log.Contains(LogLevel::Info, "Waiting for initialize ads"));
            EXPECT_FALSE(ads.controller->RewardedVideoReady());
            ads.controller->ShowRewardedAd(Record());
            // The results of earlier cases are still in the list, so the last one is this
            // request's.
            EXPECT_EQ(results.back(), AdResult::Failed);
            EXPECT_TRUE(fake->shows.empty());
        }
        // Takes the controller along with the provider, since both sit on this object, and leaves
        // the scene empty for the next case.
        engine::DestroyImmediate(&ads.provider->GetObject());
    }
}

TEST_F(VarnAdsLayerTest, InitialisationGetsTheDefinitionAndLogsTheAnswers)
{
    auto def = std::make_shared<VARN::VarnSauce::VarnSauceDef>();
    def->androidConf.gameId = "a-id";
    // A placement other than the default, so the check below proves that it was read from the
    // definition.
    def->androidConf.rewardedPlacementId = "revive";
    def->testMode = true;
    def->enablePerPlacementLoad = true;
    Ads ads = AddAds(app.GetScene(), {def, "defs/VarnSauce.json"});
    ASSERT_EQ(sdk->inits.size(), 1u);
    EXPECT_TRUE(sdk->inits[0].testMode);
    EXPECT_TRUE(sdk->inits[0].enablePerPlacementLoad);
    EXPECT_EQ(ads.provider->rewardedPlacementId, "revive");

    // The double keeps a weak pointer, as the SDK's interface hands one over, so it has to be
    // locked before it can be called.
    auto listener = sdk->inits[0].listener.lock();
    ASSERT_TRUE(listener);
    listener->OnInitializationComplete();
    // Both answers go to the same listener just to check their texts. The failure is logged at
    // Info level as well and so shows up in the same list.
    listener->OnInitializationFailed(VARN::Sdk::AdvertisingInitializationError::AD_BLOCKER_DETECTED, "blocked");
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Waiting for initialize ads a-id", "VarnSauce : Ads initialization complete.",
                                        "Ads initialization failed : AD_BLOCKER_DETECTED - blocked"}));
    // This strong pointer has to go first, or it would keep the listener from expiring when the
    // provider is destroyed.
    listener.reset();

    // The SDK's hold on the provider lapses with it: a late answer reaches nobody.
    engine::DestroyImmediate(&ads.provider->GetObject());
    EXPECT_TRUE(sdk->inits[0].listener.expired());
}

TEST_F(VarnAdsLayerTest, EachNotificationGivesItsResultAndUnregistersTheListener)
{
    struct Case {
        const char* name;
        std::optional<AdvertisingShowResult> finish;  // none: an error notification
        AdResult expected;
    };
    const Case cases[] = {
        {"finished", AdvertisingShowResult::FINISHED, AdResult::Finished},
        {"skipped", AdvertisingShowResult::SKIPPED, AdResult::Skipped},
        {"failed", AdvertisingShowResult::FAILED, AdResult::Failed},
        {"error", std::nullopt, AdResult::Failed},
    };
    // One layer serves the four cases, so a case also shows that the previous result left the
    // provider free for the next request.
    Ads ads = ReadyAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        log.Clear();
        ads.controller->ShowRewardedAd(Record());
        EXPECT_EQ(sdk->shows.back(), "rewardedVideo");
        ASSERT_EQ(sdk->listeners.size(), 1u);
        EXPECT_TRUE(results.empty());  // not before the SDK says

        // Weak, so that the test does not itself keep alive the listener whose end it checks.
        std::weak_ptr<IAdvertisingShowListener> listener = sdk->listeners[0];
        if (c.finish)
            sdk->Finish(*c.finish, "another placement");  // the placement is not compared
        else
            sdk->Error("boom");
        // Compares the whole list, so a second result for the same request would fail here as
        // well.
        EXPECT_EQ(results, std::vector<AdResult>{c.expected});
        EXPECT_TRUE(sdk->listeners.empty());
        // Unregistering was enough to free it: neither the provider nor the SDK double holds on to
        // a listener that has given its result.
        EXPECT_TRUE(listener.expired());
        EXPECT_EQ(log.Count("Ads Error : boom"), c.finish ? 0 : 1);
    }
}

TEST_F(VarnAdsLayerTest, AListenerGivesOneResultOnly)
{
    Ads ads = ReadyAds();
    ads.controller->ShowRewardedAd(Record());
    // The strong copy keeps the object alive after it has unregistered, so that late notifications
    // can still be sent to it directly.
    std::shared_ptr<IAdvertisingShowListener> listener = sdk->listeners.at(0);  // held past its result

    // Start and ready say nothing about the outcome, so they must not use up the one result.
    listener->OnAdvertisingStart("rewardedVideo");
    listener->OnAdvertisingReady("rewardedVideo");
    EXPECT_TRUE(results.empty());
    listener->OnAdvertisingFinish("rewardedVideo", AdvertisingShowResult::SKIPPED);
    // The first outcome counts: a skip cannot turn into a reward afterwards, and the late error is
    // dropped before it is even logged.
    listener->OnAdvertisingFinish("rewardedVideo", AdvertisingShowResult::FINISHED);
    listener->OnAdvertisingError("late");
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_EQ(log.Count("Ads Error : late"), 0);

    // The next request's listener hears only its own advert.
    ads.controller->ShowRewardedAd(Record());
    // The old listener still exists but is no longer registered, so this adds one entry to the
    // list and not two.
    sdk->Finish(AdvertisingShowResult::FINISHED);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Skipped, AdResult::Finished}));
}

TEST_F(VarnAdsLayerTest, ARequestWhileOneIsUnderWayIsRefused)
{
    Ads ads = ReadyAds();
    // The first request gets a list of its own, so that a result delivered to the wrong caller
    // would show.
    std::vector<AdResult> first;
    ads.controller->ShowRewardedAd([&](AdResult r) { first.push_back(r); });
    ads.controller->ShowRewardedAd(Record());

    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});  // at once
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Rewarded ad already showing: request refused"});
    EXPECT_EQ(sdk->shows.size(), 1u);
    EXPECT_EQ(sdk->listeners.size(), 1u);  // no listener for the refused one

    sdk->Finish(AdvertisingShowResult::FINISHED);
    EXPECT_EQ(first, std::vector<AdResult>{AdResult::Finished});
    // The finish went to the first request alone; the refused one keeps the single failure it got
    // at once.
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});

    // Once the result is in, the next request goes through, even from inside it.
    ads.controller->ShowRewardedAd([&](AdResult r) {
        first.push_back(r);
        // Requested from inside the result, so this passes only if the provider is free again
        // before it calls back; otherwise it would be refused and record a second failure.
        ads.controller->ShowRewardedAd(Record());
    });
    // The double goes through a copy of its listeners, so the one registered during this call does
    // not hear the same error.
    sdk->Error("gone");
    EXPECT_EQ(first, (std::vector<AdResult>{AdResult::Finished, AdResult::Failed}));
    // The first request, the second one and the one made from its callback; the refused request
    // did not reach the SDK. The one listener left belongs to the nested request.
    EXPECT_EQ(sdk->shows.size(), 3u);
    EXPECT_EQ(sdk->listeners.size(), 1u);
    sdk->Finish(AdvertisingShowResult::SKIPPED);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Skipped}));
}

TEST_F(VarnAdsLayerTest, NothingReadyFailsAtOnceWithoutShowing)
{
    Ads ads = AddAds(app.GetScene(), MakeDef("game-android", ""));
    // The double's set of ready placements is empty, so the request ends inside the call, before a
    // listener is registered or an advert is shown.
    ads.controller->ShowRewardedAd(Record());
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(log.Count("Rewarded ad provider not ready"), 1);
    EXPECT_TRUE(sdk->shows.empty());
    EXPECT_TRUE(sdk->listeners.empty());
}

TEST_F(VarnAdsLayerTest, TheResultArrivesAfterTheProviderHasGone)
{
    Ads ads = ReadyAds();
    ads.controller->ShowRewardedAd(Record());
    std::weak_ptr<IAdvertisingShowListener> listener = sdk->listeners.at(0);
    // The object holds the controller too, so the whole layer is gone while the advert is still
    // up. The listener lives on because the SDK shares its ownership, and it carries the callback.
    engine::DestroyImmediate(&ads.provider->GetObject());

    sdk->Finish(AdvertisingShowResult::FINISHED);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    // The listener unregisters without the provider's help, so nothing is left behind in the SDK.
    EXPECT_TRUE(listener.expired());
}

}  // namespace
}  // namespace ads_test
