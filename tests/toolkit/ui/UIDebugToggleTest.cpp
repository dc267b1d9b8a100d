// The debug panel's hidden switch and lock (UIDebugToggle) and the hold button: the
// tap rule on real time, the access code (exact, case-sensitive, then unlocked until
// the next start), no code configured, the editor rule, and one firing per hold.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "toolkit/ui/DebugAccessConf.h"
#include "toolkit/ui/UIDebugToggle.h"
#include "toolkit/ui/UIHoldButton.h"

namespace {

using Varn::Toolkit::UI::DebugAccessConf;
using Varn::Toolkit::UI::UIDebugToggle;
using Varn::Toolkit::UI::UIHoldButton;

// "Open-Sesame" with the salt 00..0f (tools/make_access_code.py's form).
const char* kSesame =
    "sha256:000102030405060708090a0b0c0d0e0f:52d2661fe68695751a35d11710729ca13480d9acfc13c3b05348bc4616656fc8";

// Builds the switch, its panels and the code entry in a fresh application and drives them with
// button presses and stepped time. The raw pointers below are filled by Make and belong to the
// current application's scene, so after Restart they are stale until Make is called again.
class UIDebugToggleTest : public ::testing::Test {
protected:
    // The clock is static state shared by the tests in this process. The body runs after the
    // default initializer of `app`, so the application already exists when the clock goes back.
    UIDebugToggleTest() { engine::Time::Reset(); }
    // The editor flag is cleared here as well because one test sets it, and it would otherwise
    // carry over into the next test.
    ~UIDebugToggleTest() override
    {
        engine::Device::SetEditor(false);
        engine::Time::Reset();
    }

    /// The switch with its panels, reading `password` from a conf named "defs/Debug.json".
    UIDebugToggle* Make(const std::string& password, bool lockInEditor = false)
    {
        engine::Scene& scene = app->GetScene();
        engine::Object* root = scene.CreateObject("Debug");
        root->SetActive(false);  // fields first, then created, as a scene is
        engine::Object* sw = scene.CreateObject("Switch", &root->GetNode());
        group = sw->AddComponent<engine::CanvasGroup>();
        button = sw->AddComponent<engine::Button>();
        open = scene.CreateObject("Panel", &root->GetNode());
        content = scene.CreateObject("Content", &open->GetNode());
        code = scene.CreateObject("Code", &open->GetNode());
        input = scene.CreateObject("Input", &code->GetNode())->AddComponent<engine::InputField>();
        submit = scene.CreateObject("Submit", &code->GetNode())->AddComponent<engine::Button>();
        hold = scene.CreateObject("Hold", &root->GetNode())->AddComponent<UIHoldButton>();
        // 0.5 is a sum of binary fractions such as 0.125, so a test can step to exactly this
        // duration without rounding.
        hold->holdDuration = 0.5f;
        auto* t = root->AddComponent<UIDebugToggle>();
        t->debugToggle = group;
        t->nonLockedPanel = open;
        t->lockedPanel = content;
        t->passwordPanel = code;
        t->passInput = input;
        t->passSumbitButton = submit;
        t->holdUnlockButton = hold;
        t->lockInEditor = lockInEditor;
        // The conf is handed over in memory, not loaded. The path given with it still matters,
        // because the expected log messages quote it.
        auto conf = std::make_shared<DebugAccessConf>();
        conf->password = password;
        t->accessConf = engine::AssetRef<DebugAccessConf>(conf, "defs/Debug.json");
        // Tests check the switch's alpha and the lock right after Make without stepping a frame,
        // so the set-up has to be complete when this call returns.
        root->SetActive(true);
        return t;
    }
    /// A new start of the application.
    void Restart()
    {
        // The old application is destroyed before the new one is built. Assigning the new one
        // directly would construct it while the old one still exists. The editor flag is left as
        // it is.
        app.reset();
        engine::Time::Reset();
        app = std::make_unique<engine::Application>();
    }
    void Wait(double seconds) { app->Step(seconds); }
    /// Taps with `gaps` seconds of real time before each tap.
    void Taps(UIDebugToggle* t, std::initializer_list<double> gaps)
    {
        // The first gap only separates the first tap from the start, so {1, 0.1, 0.1, 0.1} gives
        // four taps with three short gaps between them.
        for (double gap : gaps) {
            Wait(gap);
            button->Press();
        }
        (void)t;
    }
    enum class Shows { Closed, Code, Content };
    // Reads what is on screen from the active flags. The inner panels are compared only while the
    // outer one is active, and then exactly one of them must show. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    Shows State() const
    {
        if (!open->ActiveSelf()) return Shows::Closed;
        EXPECT_NE(code->ActiveSelf(), content->ActiveSelf());
        return code->ActiveSelf() ? Shows::Code : Shows::Content;
    }
    void Type(const std::string& text)
    {
        input->SetText(text);
        submit->Press();
    }

    std::unique_ptr<engine::Application> app = std::make_unique<engine::Application>();
    engine::CanvasGroup* group = nullptr;
    engine::Button* button = nullptr;
    engine::Object* open = nullptr;
    engine::Object* content = nullptr;
    engine::Object* code = nullptr;
    engine::InputField* input = nullptr;
    engine::Button* submit = nullptr;
    UIHoldButton* hold = nullptr;
};

TEST_F(UIDebugToggleTest, FourQuickTapsOpenTheCodeEntryAndASlowTapCountsAgain)
{
    struct Case {
        const char* what;
        std::vector<double> gaps;
        Shows shows;
        // The tap count expected after the last tap. A gap above 0.25 s restarts it at 1 instead
        // of 0, since the late tap is itself the first of a new series.
        int count;
    };
    // Gaps of 0.2, 0.2 and 0.3 s count 1, 2, 3, 1. The slow-tap case counts 1, 2, 1, 2, 3, 4 and
    // opens on the sixth tap. 0.25 is exact in binary, so that case tests the limit itself, which
    // still counts as quick.
    const std::vector<Case> cases = {
        {"four taps 0.2 s apart", {1, 0.2, 0.2, 0.2}, Shows::Code, 4},
        {"gaps of exactly 0.25 s", {1, 0.25, 0.25, 0.25}, Shows::Code, 4},
        {"three quick, the fourth after 0.3 s", {1, 0.2, 0.2, 0.3}, Shows::Closed, 1},
        {"a slow tap then four quick", {1, 0.2, 0.5, 0.2, 0.2, 0.2}, Shows::Code, 4},
        {"three taps", {1, 0.1, 0.1}, Shows::Closed, 3},
    };
    for (const Case& c : cases) {
        // Each case needs its own application, or taps counted in the previous case would add to
        // this one.
        Restart();
        UIDebugToggle* t = Make(kSesame);
        EXPECT_EQ(group->alpha, 0.0f) << c.what;
        for (double gap : c.gaps) {
            Wait(gap);
            button->Press();
        }
        EXPECT_EQ(State(), c.shows) << c.what;
        EXPECT_EQ(t->TryOpenCount(), c.count) << c.what;
        // The switch starts invisible and becomes visible only with the fourth quick tap. Fewer
        // taps must not reveal it.
        EXPECT_EQ(group->alpha, c.shows == Shows::Closed ? 0.0f : 1.0f) << c.what;
    }
}

TEST_F(UIDebugToggleTest, TheExactCodeUnlocksUntilTheNextStart)
{
    UIDebugToggle* t = Make(kSesame);
    Taps(t, {1, 0.1, 0.1, 0.1});
    ASSERT_EQ(State(), Shows::Code);
    // The refused texts differ from the code in case, by a trailing space, or by being empty, so
    // nothing is trimmed or folded before the comparison.
    for (const char* wrong : {"open-sesame", "OPEN-SESAME", "Open-Sesame ", ""}) {
        Type(wrong);
        EXPECT_EQ(State(), Shows::Code) << wrong;
        EXPECT_TRUE(t->passwordLocked) << wrong;
        EXPECT_EQ(input->text(), wrong) << "a refused code stays in the entry";
    }
    // The four refusals above do not count against the right code: it is still accepted on the
    // fifth try.
    Type("Open-Sesame");
    EXPECT_FALSE(t->passwordLocked);
    EXPECT_EQ(State(), Shows::Content);

    button->Press();  // one tap closes...
    EXPECT_EQ(State(), Shows::Closed);
    EXPECT_EQ(group->alpha, 1.0f) << "unlocked, the switch stays visible";
    // Five seconds is far above the tap limit, so the next press cannot belong to a quick series.
    // Once unlocked, a single press is enough.
    Wait(5);
    button->Press();  // ...and one opens, on the content
    EXPECT_EQ(State(), Shows::Content);

    // The flag is set while the panel is open and takes effect on closing: the alpha that stayed
    // at 1 after the earlier close now goes to 0.
    t->forceUnlockHideToggle = true;
    button->Press();
    EXPECT_EQ(State(), Shows::Closed);
    EXPECT_EQ(group->alpha, 0.0f);

    // A new start (a new scene) is locked again.
    Restart();
    // The configured code is the same as before, so the lock returns because the unlocking does
    // not outlive the application it was done in.
    UIDebugToggle* again = Make(kSesame);
    EXPECT_TRUE(again->passwordLocked);
}

TEST_F(UIDebugToggleTest, WithNoCodeConfiguredThePanelStaysLockedAndTheLogSaysSoOnce)
{
    struct Case {
        const char* password;
        engine::LogLevel level;
        const char* says;
    };
    // An empty password is a normal state and gives an Info line. A password that is not in the
    // hashed form is a mistake in the conf and gives an Error. Both leave the panel locked.
    for (const Case& c :
         {Case{"", engine::LogLevel::Info,
               "No debug access code is configured (defs/Debug.json, field password): the debug panel stays locked"},
          Case{"Open-Sesame", engine::LogLevel::Error,
               "defs/Debug.json: field password: expected \"sha256:<salt hex>:<digest hex>\" "
               "(tools/make_access_code.py); the debug panel stays locked"}}) {
        Restart();
        // The capture begins before Make, so a message logged while the component is being created
        // is counted too.
        engine::LogCapture log;
        UIDebugToggle* t = Make(c.password);
        Taps(t, {1, 0.1, 0.1, 0.1});
        ASSERT_EQ(State(), Shows::Code);
        // The configured string is typed as well: an empty entry must not match an empty password,
        // and a plain-text password must not be accepted by matching itself.
        for (const char* typed : {"", "Open-Sesame", c.password}) Type(typed);
        EXPECT_TRUE(t->passwordLocked);
        EXPECT_EQ(State(), Shows::Code);
        // One entry in total, at whatever level, although the panel was opened and three texts
        // were submitted.
        ASSERT_EQ(log.Entries().size(), 1u) << c.password;
        EXPECT_EQ(log.Texts(c.level), std::vector<std::string>{c.says});
        // In the second case the configured password is the same text, so this also shows that the
        // error message does not quote the conf's value.
        for (const engine::LogEntry& e : log.Entries())
            EXPECT_EQ(e.text.find("Open-Sesame"), std::string::npos) << "the typed text is never logged";
    }
}

TEST_F(UIDebugToggleTest, InTheEditorTheLockFollowsLockInEditor)
{
    // This has to come before Make, because the lock is already decided when Make returns.
    engine::Device::SetEditor(true);
    UIDebugToggle* t = Make("", false);
    EXPECT_FALSE(t->passwordLocked);
    EXPECT_EQ(group->alpha, 1.0f);
    // With no lock one press opens the content directly, even though no password is configured.
    button->Press();
    EXPECT_EQ(State(), Shows::Content);

    Restart();
    // Restart keeps the editor flag, so this still runs as in the editor and only lockInEditor
    // makes the difference.
    EXPECT_TRUE(Make(kSesame, true)->passwordLocked);
}

TEST_F(UIDebugToggleTest, AHoldFiresOnceJustAfterHoldDurationAndOpensTheCodeEntry)
{
    Make(kSesame);
    int fired = 0;
    engine::Subscription s = hold->onHold.Subscribe([&] { ++fired; });
    // Moves the clock away from zero, so a recorded press time can be told from a value that was
    // never set.
    Wait(0.125);
    engine::PointerEventData data;
    hold->OnPointerDown(data);
    // HoldTime gives the game time at which the press began, not how long it has lasted.
    EXPECT_EQ(hold->HoldTime(), engine::Time::GameTime());
    // The four steps add up to 0.5 without rounding, so the equal case is really hit: the hold
    // must last longer than holdDuration, and the fifth step fires it.
    for (int i = 0; i < 4; ++i) Wait(0.125);  // exactly holdDuration (0.5 s): not yet
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(State(), Shows::Closed);
    Wait(0.125);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(State(), Shows::Code);
    // -1 means that no hold is being timed. It is set by the firing itself, while the pointer is
    // still down, and so the 1.25 s that follow cannot fire again.
    EXPECT_EQ(hold->HoldTime(), -1);
    for (int i = 0; i < 10; ++i) Wait(0.125);
    EXPECT_EQ(fired, 1) << "one firing per press";

    hold->OnPointerUp(data);
    hold->OnPointerDown(data);
    Wait(0.25);
    // The press lasted 0.25 s. If releasing did not cancel it, the next 1.25 s would take it past
    // 0.5 s and `fired` would become 2.
    hold->OnPointerUp(data);  // let go early: nothing
    for (int i = 0; i < 10; ++i) Wait(0.125);
    EXPECT_EQ(fired, 1);
}

}  // namespace
