// The stand-in advertising SDK in a real scene stepped frame by frame (headless, 1/60 s
// a frame), through the advert layer as the game uses it: the three fill states, the
// test advert's countdown, its close button and what it does to the UI below.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "publishing/sdk/StandInAdvertisingSdk.h"
#include "tests/publishing/ads/AdsTestSupport.h"
#include "toolkit/ui/UIUtils.h"

namespace ads_test {
namespace {

using engine::LogLevel;
using VARN::Sdk::StandInAdvertisingSdk;
using VARN::VarnSauce::Ads::AdResult;
using FillState = StandInAdvertisingSdk::FillState;

TEST(StandInAdvertisingFillState, ParsesTheCommandLineNames)
{
    // Names match exactly: a capital letter, a hyphen or an empty text gives no state rather than
    // a default one.
    const std::pair<const char*, std::optional<FillState>> cases[] = {
        {"ready", FillState::Ready}, {"nofill", FillState::NoFill}, {"fail", FillState::Fail},
        {"Ready", std::nullopt},     {"no-fill", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(StandInAdvertisingSdk::ParseFillState(text), expected) << text;
    // Round trip: the name ToString gives for a state must parse back to that state, so the two
    // tables cannot drift apart.
    for (FillState f : {FillState::Ready, FillState::NoFill, FillState::Fail})
        EXPECT_EQ(StandInAdvertisingSdk::ParseFillState(StandInAdvertisingSdk::ToString(f)), f);
}

/// A 540×960 screen with the game's own UI (a button over the middle of the screen),
/// an event system, and the advert layer on the stand-in.
class StandInAdvertisingSdkTest : public ::testing::Test {
protected:
    StandInAdvertisingSdkTest()
    {
        // Time, input, screen size and content root are process-wide, so they are put into a known
        // state before the scene is built.
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        // Read before the next line replaces it, so that the destructor can put it back for later
        // tests.
        previousRoot_ = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");  // the shipped fonts
        engine::Scene& scene = app.GetScene();
        engine::Object* ui = scene.CreateObject("GameUi");
        ui->AddComponent<engine::RectTransform>();
        ui->AddComponent<engine::Canvas>();
        engine::Object* revive = scene.CreateObject("Revive", &ui->GetNode());
        auto* rt = revive->AddComponent<engine::RectTransform>();
        rt->sizeDelta = {600.0f, 300.0f};
        revive->AddComponent<engine::Image>();
        gameButton = revive->AddComponent<engine::Button>();
        // The count tells whether a touch got through to the game: it rises when the button is
        // clicked and stays put while something above takes the touch.
        gameButton->onClick.Add([this] { ++gameClicks; });
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    ~StandInAdvertisingSdkTest() override
    {
        engine::Input::Reset();
        engine::Assets::SetContentRoot(previousRoot_);
    }

    void Start(FillState fill)
    {
        // The SDK has to be installed before AddAds, because the provider sets itself up with the
        // installed SDK as its object comes alive inside that call.
        sdk = StandInAdvertisingSdk::Create(fill);
        VARN::Sdk::AdvertisingSdk::Set(sdk);
        ads = AddAds(app.GetScene(), MakeDef("standin-android", "standin-ios"));
    }
    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Step(1.0 / 60);
    }
    void Request()
    {
        ads.controller->ShowRewardedAd([this](AdResult r) { results.push_back(r); });
    }
    void Tap(glm::vec2 at)
    {
        // Press and release fall in separate frames, so the UI sees both states. A tap therefore
        // costs two frames of any countdown that is running.
        engine::Input::InjectPress(at);
        app.Step(1.0 / 60);
        engine::Input::InjectRelease();
        app.Step(1.0 / 60);
    }
    // Null while no advert is on screen, which is how the tests check that it has gone.
    engine::Object* Advert() { return app.GetScene().Find(VARN::Sdk::StandInAdvertisingView::kRootName); }
    std::string AdvertText(const char* child)
    {
        engine::Object* o =
            app.GetScene().Find(std::string(VARN::Sdk::StandInAdvertisingView::kRootName) + "/" + child);
        auto* text = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
        // A missing object or text gives a marker unlike the expected texts, so the check fails
        // with a readable mismatch instead of a null access.
        return text ? text->GetText() : "<none>";
    }
    glm::vec2 CloseButtonCentre() const
    {
        glm::vec3 corners[4];
        sdk->View().CloseButton()->GetObject().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (400, 900) and
        // (520, 940) would give (460, 920).
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }

    static constexpr int kInitFrames = 30;     // 0.5 s
    static constexpr int kAdvertFrames = 300;  // 5 s
    const glm::vec2 screenCentre{270.0f, 480.0f};

    SdkInstall install{nullptr};
    engine::Application app;
    engine::LogCapture log;
    std::shared_ptr<StandInAdvertisingSdk> sdk;
    Ads ads;
    std::vector<AdResult> results;
    engine::Button* gameButton = nullptr;
    int gameClicks = 0;
    std::string previousRoot_;
};

TEST_F(StandInAdvertisingSdkTest, ReadyInitialisesLaterAndRewardsAfterFiveSeconds)
{
    Start(FillState::Ready);
    EXPECT_FALSE(ads.controller->RewardedVideoReady());
    // 29 frames are about 0.48 s, just short of the half second. The single step further down is
    // the 30th frame, which pins the completion to it.
    Steps(kInitFrames - 1);
    EXPECT_FALSE(ads.controller->RewardedVideoReady());
    EXPECT_EQ(log.Count("VarnSauce : Ads initialization complete."), 0);
    Steps(1);
    EXPECT_EQ(log.Count("VarnSauce : Ads initialization complete."), 1);
    ASSERT_TRUE(ads.controller->RewardedVideoReady());

    Request();
    ASSERT_NE(Advert(), nullptr);
    EXPECT_EQ(AdvertText("Title"), "Test advert");
    EXPECT_EQ(AdvertText("Countdown"), "5");
    // One second of five has passed, leaving 4 s.
    Steps(60);
    EXPECT_EQ(AdvertText("Countdown"), "4");
    // 60 + 239 makes 299 frames, so 1/60 s is left and the text still reads 1: the countdown
    // rounds up and shows no 0 before the advert ends. The next step is the 300th frame.
    Steps(kAdvertFrames - 61);
    EXPECT_EQ(AdvertText("Countdown"), "1");
    EXPECT_TRUE(results.empty());
    Steps(1);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    EXPECT_EQ(Advert(), nullptr);
    // A further full advert's length, in which a second result would turn up if the finished
    // countdown were still running.
    Steps(kAdvertFrames);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(ads.controller->RewardedVideoReady());  // ready for the next one
}

TEST_F(StandInAdvertisingSdkTest, TheAdvertTakesTouchesAndItsCloseButtonSkips)
{
    Start(FillState::Ready);
    Steps(kInitFrames);
    // A control tap before the advert: it proves that the button reacts at this point, so an
    // unchanged count later means that the touch was taken.
    Tap(screenCentre);
    EXPECT_EQ(gameClicks, 1);

    Request();
    EXPECT_TRUE(Varn::Toolkit::UI::UIUtils::IsInputBlocked(screenCentre));
    Tap(screenCentre);
    EXPECT_EQ(gameClicks, 1);  // the advert is over the game's button
    EXPECT_TRUE(results.empty());

    // The result and the removal are both in by the end of the tap's two frames.
    Tap(CloseButtonCentre());
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_FALSE(sdk->IsShowing());
    // The same point reaches the game again, so nothing invisible was left over the screen.
    Tap(screenCentre);
    EXPECT_EQ(gameClicks, 2);
    // Waits past the time at which the closed advert would have finished, to show that closing
    // also ended its countdown and no reward follows the skip.
    Steps(kAdvertFrames);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(StandInAdvertisingSdkTest, NoFillInitialisesButNothingIsEverReady)
{
    Start(FillState::NoFill);
    Steps(kInitFrames);
    EXPECT_EQ(log.Count("VarnSauce : Ads initialization complete."), 1);
    // Initialisation has succeeded by now, and ten times the initialisation time changes nothing
    // about readiness.
    Steps(kAdvertFrames);
    EXPECT_FALSE(ads.controller->RewardedVideoReady());
    // No frame is stepped before the checks: the provider refuses within the call, so the request
    // does not reach the SDK's delayed failure.
    Request();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(log.Count("Rewarded ad provider not ready"), 1);
    EXPECT_EQ(Advert(), nullptr);
}

TEST_F(StandInAdvertisingSdkTest, FailReportsReadyButEveryShowFailsAFrameLater)
{
    Start(FillState::Fail);
    Steps(kInitFrames);
    ASSERT_TRUE(ads.controller->RewardedVideoReady());
    // The second round shows that a failed show leaves the provider free for another request.
    // Results go from 0 to 1 in the first round and from 1 to 2 in the second, each time on the
    // step and not in the request.
    for (int round = 1; round <= 2; ++round) {
        Request();
        EXPECT_EQ(results.size(), static_cast<size_t>(round - 1));  // not inside the call
        EXPECT_EQ(Advert(), nullptr);
        Steps(1);
        ASSERT_EQ(results.size(), static_cast<size_t>(round));
        EXPECT_EQ(results.back(), AdResult::Failed);
        EXPECT_EQ(log.Count("Ads Error : Test advert rewardedVideo failed to show"), round);
    }
}

TEST_F(StandInAdvertisingSdkTest, OneNotificationPerShowAndNoOverlap)
{
    // Straight to the SDK, past the provider's own refusal.
    struct Counter final : IAdvertisingShowListener {
        void OnAdvertisingReady(const std::string&) override {}
        void OnAdvertisingStart(const std::string& p) override { starts.push_back(p); }
        void OnAdvertisingFinish(const std::string&, AdvertisingShowResult r) override
        {
            // Recorded before the hook runs, so a hook that changes the registrations cannot lose
            // this entry.
            finishes.push_back(r);
            if (onFinish) onFinish();
        }
        void OnAdvertisingError(const std::string& m) override { errors.push_back(m); }
        std::vector<std::string> starts;
        std::vector<AdvertisingShowResult> finishes;
        std::vector<std::string> errors;
        std::function<void()> onFinish;
    };
    Start(FillState::Ready);
    auto counter = std::make_shared<Counter>();
    auto removed = std::make_shared<Counter>();  // taken off by the first one's finish
    // Changes the SDK's list of listeners while the SDK is going through it, which must neither
    // break the round nor reach the listener just removed.
    counter->onFinish = [&] { sdk->RemoveListener(removed.get()); };
    // The order matters: `counter` has to hear the finish first, so that `removed` is still
    // waiting for its turn when it is taken off.
    sdk->AddListener(counter);
    sdk->AddListener(removed);

    sdk->Show("rewardedVideo");  // before initialisation: an error next frame
    EXPECT_TRUE(counter->errors.empty());
    Steps(1);
    EXPECT_EQ(counter->errors, std::vector<std::string>{"Placement rewardedVideo is not ready"});

    Steps(kInitFrames);
    sdk->Show("rewardedVideo");
    // The overlapping show is dropped with a log line and no notification: `starts` holds one
    // placement, and the error count below stays at the 1 from the early show.
    sdk->Show("other");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "already showing, show of other ignored"));
    Steps(1);
    EXPECT_EQ(counter->starts, std::vector<std::string>{"rewardedVideo"});
    // The second call finds nothing to close. After the wait there is still one SKIPPED and no
    // FINISHED from the countdown.
    sdk->Close();
    sdk->Close();
    Steps(kAdvertFrames);
    EXPECT_EQ(counter->finishes, std::vector<AdvertisingShowResult>{AdvertisingShowResult::SKIPPED});
    EXPECT_EQ(counter->errors.size(), 1u);
    EXPECT_TRUE(removed->finishes.empty());  // removed during the round it was due in

    sdk->RemoveListener(counter.get());
    sdk->Show("rewardedVideo");
    // Long enough for a whole advert to start and finish, so silence here is due to the removal
    // and not to a notification still pending.
    Steps(kAdvertFrames + 1);
    EXPECT_EQ(counter->finishes.size(), 1u);  // unregistered: hears nothing more
}

TEST_F(StandInAdvertisingSdkTest, SurvivesItsSceneGoingAway)
{
    Start(FillState::Ready);
    Steps(kInitFrames);
    Request();
    Steps(10);
    // The pointers in `ads` belong to the old scene and must not be used from here on; the second
    // half of the test works with `next`. The request's callback writes to the fixture, so it can
    // still be called.
    app.SetScene(std::make_unique<engine::Scene>("Next"));  // takes the advert and the layer with it
    EXPECT_TRUE(results.empty());
    Steps(5);
    EXPECT_TRUE(results.empty());  // nothing left to drive the stand-in yet

    // The next call resumes the work in the new scene; the pending request ends.
    EXPECT_TRUE(sdk->IsReady("rewardedVideo"));
    Steps(1);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(log.Count("Ads Error : Test advert rewardedVideo closed with its scene"), 1);

    // And a new advert shows in the new scene.
    Ads next = AddAds(app.GetScene(), MakeDef("standin-android", ""));
    next.controller->ShowRewardedAd([this](AdResult r) { results.push_back(r); });
    EXPECT_NE(Advert(), nullptr);
    Steps(kAdvertFrames);
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Finished}));
}

}  // namespace
}  // namespace ads_test
