/*
 * Puts an A/B feature controller and its cohort provider into a running application and checks
 * which features come out as on. The fixture gives the provider a fixed stored cohort and the
 * controller a small feature table; the tests then move the player between cohorts through the
 * provider and ask the controller again. The second argument of IsFeatureActive decides whether
 * the controller's cache takes part, so a cohort change shows at once without it and only after
 * ClearCache with it. The last test leaves out one reference at a time and reads the error log.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "toolkit/abtests/ABFeaturesController.h"
#include "toolkit/abtests/ToolkitABCohortProvider.h"

using Varn::Toolkit::ABTests::ABCohortsDef;
using Varn::Toolkit::ABTests::ABFeature;
using Varn::Toolkit::ABTests::ABFeaturesController;
using Varn::Toolkit::ABTests::ABFeaturesDef;
using Varn::Toolkit::ABTests::ToolkitABCohortProvider;

namespace {
ABFeature Feature(std::string id, bool defaultOn, std::vector<Varn::Toolkit::ABTests::ABCohortDef> modifiers)
{
    return ABFeature{std::move(id), defaultOn, std::move(modifiers)};
}
}  // namespace

// A controller over a provider whose stored cohort is "Control".
class ABFeaturesControllerTest : public ::testing::Test {
protected:
    ABFeaturesControllerTest()
    {
        engine::Scene& scene = app.GetScene();
        provider = scene.CreateObject("Cohorts")->AddComponent<ToolkitABCohortProvider>();
        auto cohorts = std::make_shared<ABCohortsDef>();
        // Control and the two listed cohorts share the range of a draw at a third each. No draw
        // happens in these tests, because the getter below answers with a cohort that is already
        // stored.
        cohorts->cohortPercentageChance = 1.0f / 3.0f;
        cohorts->cohorts = {"B", "C"};
        provider->cohortsDef = engine::AssetRef<ABCohortsDef>(cohorts, "defs/ABCohorts.json");
        provider->Setup([] { return std::string("Control"); }, [](const std::string&) {});

        auto features = std::make_shared<ABFeaturesDef>();
        // An entry such as {"B"} leaves out the flag and relies on its default, which the onForB
        // case expects to be on. The id firstOfTwo appears twice on purpose: the earlier entry
        // must answer. "Z" is a cohort the definition doesn't have.
        features->features = {
            Feature("lastWins", false, {{"B", true}, {"B", false}}),
            Feature("onForB", false, {{"B"}}),
            Feature("offForB", true, {{"B", false}}),
            Feature("firstOfTwo", true, {}),
            Feature("firstOfTwo", false, {}),
            Feature("unknownCohort", false, {{"Z", true}}),
        };
        controller = scene.CreateObject("Features")->AddComponent<ABFeaturesController>();
        controller->cohortProvider = provider;
        controller->def = engine::AssetRef<ABFeaturesDef>(features, "defs/ABFeatures.json");
    }

    engine::Application app;
    ToolkitABCohortProvider* provider = nullptr;
    ABFeaturesController* controller = nullptr;
};

TEST_F(ABFeaturesControllerTest, OverridesOfThePlayersCohortApplyInOrder)
{
    struct Case {
        const char* id;
        bool control, b, c;
    };
    // The three flags are the answers for Control, B and C. For offForB the default is on and only
    // B turns it off, which gives true, false, true.
    const Case cases[] = {
        {"lastWins", false, false, false}, {"onForB", false, true, false},         {"offForB", true, false, true},
        {"firstOfTwo", true, true, true},  {"unknownCohort", false, false, false}, {"missing", false, false, false},
        {"OnForB", false, false, false},  // ids are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        provider->SetPlayerCohort("Control");
        EXPECT_EQ(controller->IsFeatureActive(c.id, false), c.control);
        provider->SetPlayerCohort("B");
        EXPECT_EQ(controller->IsFeatureActive(c.id, false), c.b);
        provider->SetPlayerCohort("C");
        EXPECT_EQ(controller->IsFeatureActive(c.id, false), c.c);
    }
    // The field features is the controller's cache. Seven ids asked under three cohorts with
    // caching off must leave it empty.
    EXPECT_TRUE(controller->features.empty());
}

TEST_F(ABFeaturesControllerTest, CachedAnswersOutliveACohortChangeUntilClearCache)
{
    // Asked under Control, this stores false. The later cached calls return that entry although
    // the player is in B by then.
    EXPECT_FALSE(controller->IsFeatureActive("onForB", true));
    provider->SetPlayerCohort("B");
    EXPECT_FALSE(controller->IsFeatureActive("onForB", true));
    EXPECT_TRUE(controller->IsFeatureActive("onForB", false));  // bypasses the cache, writes nothing
    EXPECT_FALSE(controller->IsFeatureActive("onForB", true));
    controller->ClearCache();
    EXPECT_TRUE(controller->IsFeatureActive("onForB", true));
}

TEST_F(ABFeaturesControllerTest, MissingProviderOrDefinitionAnswersFalse)
{
    struct Case {
        const char* name;
        bool dropProvider, dropDef;
        const char* missing;
    };
    const Case cases[] = {{"no provider", true, false, "cohortProvider"}, {"no def", false, true, "def"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* other = app.GetScene().CreateObject("Other")->AddComponent<ABFeaturesController>();
        if (!c.dropProvider) other->cohortProvider = provider;
        if (!c.dropDef) other->def = controller->def;
        engine::LogCapture log;
        // offForB is on by default and the player is in Control, so a false here can come only
        // from the reference left out.
        EXPECT_FALSE(other->IsFeatureActive("offForB", false));
        const auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front(),
                  std::string("ABFeaturesController on Other has no ") + c.missing + ": feature offForB is off");
    }
}
