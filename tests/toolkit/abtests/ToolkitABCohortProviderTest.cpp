/*
 * Checks how a player comes to an A/B cohort: by a draw over equal chances, from a stored value,
 * or by being set directly. The draw and the list of cohorts are tested alone with a scripted
 * generator, and the shipped definitions are loaded from the content folder. The fixture then
 * backs a provider with a one-string store in memory, reached through the two callbacks handed to
 * Setup, so that reads and writes can be counted. Setup has to run before a cohort is asked for or
 * set, and running it again makes the provider forget what it remembered.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/reflect/Fields.h"
#include "tests/toolkit/random/ScriptedRandom.h"
#include "toolkit/abtests/ABFeaturesDef.h"
#include "toolkit/abtests/ToolkitABCohortProvider.h"

using Varn::Toolkit::SeededRandom;
using Varn::Toolkit::ABTests::ABCohortsDef;
using Varn::Toolkit::ABTests::ABFeaturesDef;
using Varn::Toolkit::ABTests::ToolkitABCohortProvider;
using Texts = std::vector<std::string>;

namespace {
// The list names the test cohorts only. The provider puts "Control" in front by itself, and the
// chance applies to each cohort, Control included.
ABCohortsDef MakeDef(float chance, std::vector<std::string> cohorts)
{
    ABCohortsDef def;
    def.cohortPercentageChance = chance;
    def.cohorts = std::move(cohorts);
    return def;
}
}  // namespace

TEST(ToolkitABCohortProvider, DrawWalksTheRunningSumOfChances)
{
    struct Case {
        float chance;
        std::vector<std::string> cohorts;
        double draw;
        const char* expected;
    };
    // With a chance of 0.25 the running sum goes 0.25 for Control, 0.5 for B, 0.75 for C, so a
    // draw of 0.6 stops at C. With 0.2 and four cohorts the sum ends at 0.8, which a draw of 0.9
    // passes.
    const Case cases[] = {
        {0.5f, {"B"}, 0.3, "Control"},      {0.5f, {"B"}, 0.7, "B"},
        {0.5f, {"B"}, 0.5, "Control"},  // equal to the running sum: that cohort
        {0.5f, {"B"}, 0.0, "Control"},      {0.25f, {"B", "C", "D"}, 0.6, "C"},
        {0.2f, {"B", "C", "D"}, 0.75, "D"}, {0.2f, {"B", "C", "D"}, 0.9, ""},  // past every cohort: no cohort
        {1.0f, {}, 0.999, "Control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chance " << c.chance << ", draw " << c.draw);
        tftest::ScriptedRandom rand;
        rand.doubleValues = {c.draw};
        engine::LogCapture log;
        EXPECT_EQ(ToolkitABCohortProvider::DrawRandomCohort(rand, MakeDef(c.chance, c.cohorts)), c.expected);
        // One double is taken per draw, however many cohorts there are and even when Control is
        // the only one.
        EXPECT_EQ(rand.calls, std::vector{tftest::ScriptedRandom::DoubleCall()});
        EXPECT_EQ(log.Texts(engine::LogLevel::Info), Texts{std::string("Draw cohort result : ") + c.expected});
    }
}

TEST(ToolkitABCohortProvider, AvailableCohortsStartWithControl)
{
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(MakeDef(0.25f, {"B", "C", "D"})),
              (Texts{"Control", "B", "C", "D"}));
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(MakeDef(1.0f, {})), Texts{"Control"});
}

TEST(ToolkitABCohortProvider, ShippedDefinitionsLoadAndGiveEveryPlayerACohort)
{
    const std::string previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(std::string(TF_SOURCE_DIR) + "/content");
    std::vector<engine::ContentError> errors;
    auto cohorts = engine::Assets::Load<ABCohortsDef>("defs/ABCohorts.json", &errors);
    auto features = engine::Assets::Load<ABFeaturesDef>("defs/ABFeatures.json", &errors);
    // The message is evaluated only when the expectation fails, so front() isn't reached while the
    // list is empty.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_TRUE(cohorts);
    ASSERT_TRUE(features);
    EXPECT_FALSE(cohorts->cohorts.empty());
    // The chances of Control and the listed cohorts have to add up to 1, or a high draw would pass
    // them all and give no cohort. Two listed cohorts, for example, need a chance of one third.
    EXPECT_FLOAT_EQ(cohorts->cohortPercentageChance * static_cast<float>(1 + cohorts->cohorts.size()), 1.0f);
    engine::Assets::SetContentRoot(previousRoot);
}

// A provider over a fake store that counts its reads and records its writes.
class CohortProviderTest : public ::testing::Test {
protected:
    CohortProviderTest()
    {
        provider = app.GetScene().CreateObject("Cohorts")->AddComponent<ToolkitABCohortProvider>();
        provider->cohortsDef =
            engine::AssetRef<ABCohortsDef>(std::make_shared<ABCohortsDef>(MakeDef(0.5f, {"B"})), "defs/ABCohorts.json");
        provider->random = SeededRandom(7);
    }
    void SetupStore()
    {
        // Both callbacks work on the fixture's members at the time they are called. A test can
        // therefore change stored after Setup, and a cohort that was saved is what the next read
        // returns.
        provider->Setup(
            [this] {
                ++reads;
                return stored;
            },
            [this](const std::string& cohort) {
                stored = cohort;
                saved.push_back(cohort);
            });
    }

    engine::Application app;
    ToolkitABCohortProvider* provider = nullptr;
    std::string stored;
    int reads = 0;
    Texts saved;
};

TEST_F(CohortProviderTest, StoredCohortIsReturnedWithoutDrawing)
{
    stored = "B";
    SetupStore();
    // A copy of the generator's state: if it still equals the provider's generator at the end,
    // nothing was drawn.
    const SeededRandom before = provider->random;
    engine::LogCapture log;
    EXPECT_EQ(provider->GetPlayerCohort(), "B");
    EXPECT_EQ(provider->GetPlayerCohort(), "B");
    // The second call is answered from the provider's memory, so the store is read once.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(provider->random, before);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), Texts{"Saved cohort was : B"});
}

TEST_F(CohortProviderTest, DrawnCohortIsStoredAtOnce)
{
    SetupStore();
    provider->random = SeededRandom(4);
    // Drawing from a copy tells the result in advance without moving the provider's own generator
    // on.
    SeededRandom twin = provider->random;
    const std::string expected = ToolkitABCohortProvider::DrawRandomCohort(twin, *provider->cohortsDef);
    ASSERT_EQ(expected, "B");  // seed 4 draws past the control cohort's half
    engine::LogCapture log;
    EXPECT_EQ(provider->GetPlayerCohort(), expected);
    EXPECT_EQ(saved, Texts{expected});
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (Texts{"Saved cohort was : ", "Draw cohort result : " + expected, "New cohort " + expected + " set"}));
    EXPECT_EQ(provider->GetPlayerCohort(), expected);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(CohortProviderTest, AnEmptyDrawIsKeptForTheRunAndDrawnAgainAfterSetup)
{
    // With a chance of 0 the running sum stays at 0, so a draw above 0 passes both cohorts and the
    // result is the empty name.
    provider->cohortsDef = engine::AssetRef<ABCohortsDef>(std::make_shared<ABCohortsDef>(MakeDef(0.0f, {"B"})), "");
    SetupStore();
    EXPECT_EQ(provider->GetPlayerCohort(), "");
    // An empty result is remembered like any other. If it were taken for "not asked yet", this
    // call would read the store and draw again, and the counts below would be 2.
    EXPECT_EQ(provider->GetPlayerCohort(), "");
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(saved, Texts{""});

    SetupStore();  // as on the next start: an empty stored cohort counts as none
    EXPECT_EQ(provider->GetPlayerCohort(), "");
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(saved, (Texts{"", ""}));
}

TEST_F(CohortProviderTest, SetupForgetsTheCurrentCohort)
{
    stored = "B";
    SetupStore();
    EXPECT_EQ(provider->GetPlayerCohort(), "B");
    stored = "Control";
    // A change in the store goes unnoticed until Setup is called again.
    EXPECT_EQ(provider->GetPlayerCohort(), "B");
    SetupStore();
    EXPECT_EQ(provider->GetPlayerCohort(), "Control");
    EXPECT_EQ(reads, 2);
}

TEST_F(CohortProviderTest, SetPlayerCohortReplacesAndStores)
{
    stored = "Control";
    SetupStore();
    EXPECT_EQ(provider->GetPlayerCohort(), "Control");
    // Capturing starts after the first read, which keeps its "Saved cohort was" line out of the
    // comparison below.
    engine::LogCapture log;
    provider->SetPlayerCohort("B");
    EXPECT_EQ(provider->GetPlayerCohort(), "B");
    EXPECT_EQ(saved, Texts{"B"});
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), Texts{"New cohort B set"});
}

TEST_F(CohortProviderTest, MissingCallbacksAreReportedAndChangeNothing)
{
    engine::LogCapture log;
    EXPECT_EQ(provider->GetPlayerCohort(), "");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Texts{"Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate"});

    // Nothing was remembered: once set up, the stored cohort is read.
    stored = "B";
    SetupStore();
    EXPECT_EQ(provider->GetPlayerCohort(), "B");

    // A getter without a saver: the cohort read stays.
    provider->Setup([] { return std::string("Control"); }, nullptr);
    EXPECT_EQ(provider->GetPlayerCohort(), "Control");
    // Drops the error from the start of the test, so that the exact comparison below sees only
    // what SetPlayerCohort reports.
    log.Clear();
    provider->SetPlayerCohort("B");
    EXPECT_EQ(provider->GetPlayerCohort(), "Control");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              Texts{"Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate"});
}

TEST_F(CohortProviderTest, MissingDefinitionRunsWithoutTestCohorts)
{
    // Without a definition, Control is the whole list and also the result of the draw, and it is
    // saved like any drawn cohort.
    provider->cohortsDef = {};
    SetupStore();
    engine::LogCapture log;
    EXPECT_EQ(provider->GetAvailableCohorts(), Texts{"Control"});
    EXPECT_EQ(provider->GetPlayerCohort(), "Control");
    EXPECT_EQ(saved, Texts{"Control"});
    const Texts errors = log.Texts(engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    // Only the name the fixture gave the object is looked for, so the rest of the message is free
    // to change.
    EXPECT_NE(errors.front().find("Cohorts"), std::string::npos) << errors.front();
}
